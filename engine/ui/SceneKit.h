#pragma once
// The scene kit: the few calls every screen builder and template is written
// with. A builder creates its nodes with place()/stretch() and gives them
// their look as it builds them (addLabel, addPicture, addPanel) from a plain
// look struct it was handed; buttons get their click bound with addButton.
// Nothing here receives frame calls, so a large static screen costs nothing
// per frame, and nothing looks a node up by name afterwards.
//
// One argument order throughout: the node first, then its name, then where
// it goes (anchor, position, size), then what it shows. A screen is a
// builder plus a look struct of its own, e.g.
//
//   struct NoticeLook { ui::PanelLook card; ui::TextLook text; ui::PanelLook ok; };
//   void buildNotice(Node& parent, const NoticeLook& look, std::function<void()> onOk) {
//     Node& card = ui::place(parent, "Notice", {0.5, 0.5}, {0, 0}, {800, 500});
//     ui::addPanel(card, look.card);
//     ui::addLabel(ui::place(card, "Text", {0.5, 0.65}, {}, {700, 200}), "Saved", look.text);
//     Node& ok = ui::place(card, "Ok", {0.5, 0.2}, {}, {300, 110});
//     ui::addPanel(ok, look.ok);
//     ui::addButton(ok, std::move(onOk));
//   }
//
// The header brings in what a builder works with (Node, Image, Label,
// Button), so a screen can be written from the kit and its look alone.
// Main thread only (they build into the engine's tree).

#include "engine/core/Geometry.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/ui/Alignment.h"
#include "engine/ui/Button.h"
#include "engine/ui/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <functional>
#include <string>

namespace verbora::ui {

// How a label reads. The defaults are the engine's plain bold text.
struct TextLook {
  double size = 40.0;
  Color color = Color::black();
  std::string font = "ui";  // a font family key the renderer resolves
  bool bold = true;
  Alignment alignment = Alignment::middleCenter();
  bool wrap = true;

  // The same look at another size.
  TextLook withSize(double newSize) const {
    TextLook copy = *this;
    copy.size = newSize;
    return copy;
  }
};

// How a panel looks: its fill colour and shape (corner radius, border,
// gradient, shadow), or a picture stretched over its rect tinted by the colour.
struct PanelLook {
  Color color = Color::white();
  ShapeStyle shape;
  std::string picture;  // empty: a code-drawn shape
  // Whether pointer hits stop on the panel (a button's face does not need
  // it: the Button itself is the target).
  bool raycastTarget = false;
};

// A child of `parent` whose centre sits at `position` from the anchor point
// `anchor` (0..1 of the parent's rect), `size` canvas units large.
engine::Node& place(engine::Node& parent, std::string name, engine::Vec2 anchor,
                    engine::Vec2 position, engine::Vec2 size);
// Shows or hides the node behind `node`; nothing happens when it is gone.
void setShown(const engine::NodeHandle& node, bool shown);

// A child of `parent` stretched over its whole rect less `insets`.
engine::Node& stretch(engine::Node& parent, std::string name, const engine::Insets& insets = {});

// A label on `node` showing `text` in `look`; not a pointer target.
Label& addLabel(engine::Node& node, std::string text, const TextLook& look);
// A picture (e.g. "icon:coin") on `node`, aspect preserved, tinted by
// `tint`; not a pointer target.
Image& addPicture(engine::Node& node, std::string picture, const Color& tint = Color::white());
// A panel on `node` in `look`.
Image& addPanel(engine::Node& node, const PanelLook& look);

// The Button on `node` (added unless it has one) with `onClick` bound to its
// clicks for as long as the node lives; `pressedScale` is the press feedback
// (1 = none).
Button& addButton(engine::Node& node, std::function<void()> onClick, double pressedScale = 0.95);
// The same, calling `method` on the component behind `target` while it lives
// (a click after the target is gone does nothing).
template <class T>
Button& addButton(engine::Node& node, engine::ComponentHandle<T> target, void (T::*method)(),
                  double pressedScale = 0.95) {
  return addButton(
      node,
      [target, method] {
        if (T* object = target.get()) (object->*method)();
      },
      pressedScale);
}

}  // namespace verbora::ui
