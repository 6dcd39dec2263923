/*
 * Drives the error panel through one show-or-hide call, which stops any motion still pending
 * before it starts its own. The panel's button goes through that same call and then runs the
 * stored retries. Setting, dropping or taking retries also refreshes the button text, so the label
 * follows the map.
 */
#include "core/ErrorManager.h"

#include "core/AudioManager.h"
#include "engine/core/Node.h"
#include "engine/core/NodeTweens.h"
#include "engine/ui/Label.h"

namespace verbora {

namespace {
ErrorManager* g_instance = nullptr;
constexpr const char* kHidePanelStep = "hidePanel";
}  // namespace

ErrorManager* ErrorManager::Instance() { return g_instance; }

void ErrorManager::awake() {
  if (g_instance == nullptr) g_instance = this;
}

void ErrorManager::start() {
  if (errorPanel) errorPanel->setActive(false);
}

void ErrorManager::onDestroy() {
  // A later duplicate being destroyed leaves the pointer to the first one in place.
  if (g_instance == this) g_instance = nullptr;
}

void ErrorManager::onShowError(bool show, const std::string& msg, const std::string& title) {
  if (errorTitle) errorTitle->setText(title);
  if (errorMsgTxt) errorMsgTxt->setText(msg);
  // A show or hide replaces one still in motion: a pending hide must not
  // close a panel that has just been shown again.
  cancelInvoke(kHidePanelStep);
  m_boxMove.kill();
  m_shown = show;
  showButtonText();
  if (show) {
    if (errorPanel) errorPanel->setActive(true);
    if (errorBox) m_boxMove = engine::tween::moveLocalY(*errorBox, kBoxShownY, kBoxMoveSeconds);
  } else {
    if (errorBox) m_boxMove = engine::tween::moveLocalY(*errorBox, kBoxHiddenY, kBoxMoveSeconds);
    // The delay equals the slide time, so the panel is deactivated once the box is away; m_shown
    // is already false meanwhile.
    invoke(kHidePanelStep, kBoxMoveSeconds, &ErrorManager::hidePanel);
  }
}

void ErrorManager::hidePanel() {
  if (errorPanel) errorPanel->setActive(false);
}

void ErrorManager::onCloseError() {
  if (AudioManager* audio = AudioManager::Instance()) audio->onBtnClick();
  onShowError(false, "back", "Something went wrong");
  // Taken first: a retry that fails again may leave a new one.
  std::map<std::string, std::function<void()>> retries = std::move(m_retries);
  // A moved-from map has unspecified contents, so it is emptied before the label reads it.
  m_retries.clear();
  showButtonText();
  // Walks the local map, so a retry may call setRetry or clearRetry without disturbing this loop.
  for (auto& [name, retry] : retries) retry();
}

void ErrorManager::setRetry(const std::string& name, std::function<void()> retry) {
  m_retries[name] = std::move(retry);
  showButtonText();
}

void ErrorManager::clearRetry(const std::string& name) {
  m_retries.erase(name);
  showButtonText();
}

void ErrorManager::showButtonText() {
  if (buttonTxt) buttonTxt->setText(m_retries.empty() ? "OK" : "Retry");
}

}  // namespace verbora
