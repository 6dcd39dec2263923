#pragma once
// Template: a recipe that builds a node subtree, instantiated under a parent
// as often as needed (the letter cell, the hint row).
//
// A template is a value (a name and a builder function); copies share the
// builder. Main thread only, like the tree it builds into.

#include <functional>
#include <string>
#include <utility>

namespace verbora::engine {

class Node;

class Template {
 public:
  // Fills the freshly created root of one instance (adds components, children).
  using Builder = std::function<void(Node& root)>;

  Template() = default;
  Template(std::string name, Builder builder)
      : m_name(std::move(name)), m_builder(std::move(builder)) {}

  // True when the template has a builder.
  bool isValid() const { return static_cast<bool>(m_builder); }
  const std::string& name() const { return m_name; }

  // Creates a child of `parent` named like the template, runs the builder on
  // it and returns it. An invalid template creates an empty node.
  Node& instantiate(Node& parent) const;
  // The same with another name for the instance.
  Node& instantiate(Node& parent, std::string name) const;

 private:
  std::string m_name;
  Builder m_builder;
};

}  // namespace verbora::engine
