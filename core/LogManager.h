#pragma once
// LogManager: the diagnostic log switch. While isDebug is set, OnShowDebug
// lines (and every debug line of the engine's log) are written; otherwise
// they are dropped. One per run, kept across scenes; the first one created is
// Instance() until it is destroyed. Main thread only.

#include "engine/core/Component.h"

#include <string_view>

namespace verbora {

class LogManager : public engine::Component {
 public:
  // The first LogManager created, or null.
  static LogManager* Instance();

  // Writes `msg` to the log when isDebug is set; otherwise nothing.
  void OnShowDebug(std::string_view msg) const;
  // Sets isDebug and the engine log's debug switch together.
  void setDebug(bool debug);
  // OnShowDebug on Instance(); nothing when there is none.
  static void show(std::string_view msg);

  // Scene-set; applied to the engine log's switch once before the first frame.
  bool isDebug = false;

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;
};

}  // namespace verbora
