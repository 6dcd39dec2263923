/*
 * Creates the node under its parent before running the builder, so the builder fills a root
 * already in the tree.
 */
#include "engine/core/Template.h"

#include "engine/core/Node.h"

namespace verbora::engine {

Node& Template::instantiate(Node& parent) const { return instantiate(parent, m_name); }

Node& Template::instantiate(Node& parent, std::string name) const {
  Node& root = parent.createChild(std::move(name));
  if (m_builder) m_builder(root);
  return root;
}

}  // namespace verbora::engine
