/*
 * Builds the rating overlay: a dimmed root that carries the RatingPanel component, and a box with
 * the texts, stars, buttons and toast. The buttons reach the component through a handle, and the
 * component gets handles to what it repaints or hides. The toast and the root are switched off at
 * the end, so the prompt stays hidden until the root is activated.
 */
#include "home/RatingPanelScreen.h"

#include "engine/core/Node.h"
#include "home/RatingPanel.h"

#include <string>

namespace verbora {

using engine::Node;

RatingPanel& buildRatingPanel(Node& parent, io::Prefs& prefs, const RatingLook& look) {
  Node& root = ui::stretch(parent, "RatingPanel");
  ui::addPanel(root, look.dim);
  auto& rating = root.addComponent<RatingPanel>(prefs);
  rating.panel = root.handle();
  // showStars repaints with the component's own colours, so they must match the look; otherwise
  // empty stars would change shade at the first tap.
  rating.fillStar = look.fillStar;
  rating.emptyStar = look.emptyStar;
  auto target = rating.handleAs<RatingPanel>();
  Node& box = ui::place(root, "Box", {0.5, 0.5}, {0, 0}, {900, 760});
  ui::addPanel(box, look.box);
  ui::addLabel(ui::place(box, "Title", {0.5, 1}, {0, -100}, {800, 90}), "Enjoying Verbora?",
               look.title);
  ui::addLabel(ui::place(box, "Question", {0.5, 1}, {0, -200}, {800, 80}), "Tap a star to rate us.",
               look.body);
  for (int i = 0; i < 5; ++i) {
    // Centres the row on the third star: x runs -300, -150, 0, 150, 300, leaving 20 between stars
    // 130 wide.
    Node& star = ui::place(box, "Star" + std::to_string(i + 1), {0.5, 1}, {(i - 2) * 150.0, -350},
                           {130, 130});
    rating.rateStars[static_cast<std::size_t>(i)] =
        ui::addPicture(star, "icon:star", look.emptyStar).handleAs<ui::Image>();
    // Passes i + 1 because onRatingApply takes a number of stars, with 0 meaning none.
    ui::addButton(star, [target, i] {
      if (RatingPanel* panel = target.get()) panel->onRatingApply(i + 1);
    });
  }
  Node& submit = ui::place(box, "SubmitBtn", {0.5, 0}, {190, 110}, {340, 120});
  ui::addPanel(submit, look.submitButton);
  ui::addLabel(ui::stretch(submit, "Text"), "Submit", look.buttonText);
  ui::addButton(submit, target, &RatingPanel::onRatingSubmit);
  Node& close = ui::place(box, "CloseBtn", {0.5, 0}, {-190, 110}, {340, 120});
  ui::addPanel(close, look.closeButton);
  ui::addLabel(ui::stretch(close, "Text"), "Later", look.buttonText);
  ui::addButton(close, target, &RatingPanel::onResetRating);
  Node& toast = ui::place(box, "ThanksToast", {0.5, 0}, {0, 280}, {700, 100});
  ui::addPanel(toast, look.toast);
  ui::addLabel(ui::stretch(toast, "Text"), "Thank you for your rating!", look.toastText);
  rating.ratingToastMsg = toast.handle();
  toast.setActive(false);
  root.setActive(false);
  return rating;
}

}  // namespace verbora
