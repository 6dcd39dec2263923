#pragma once
// What the game state needs from the backend client, declared here so that
// core/ does not depend on backend/ (which builds on core/). APIManager
// implements the port and registers itself as the instance while it lives;
// DataController and the start-up screens call only this interface.
//
// Main thread only. The registry holds a non-owning pointer: the implementer
// registers in its awake and unregisters in its onDestroy, so the pointer
// never outlives the object.

#include "core/records/AccountRecords.h"
#include "core/records/ContentRecords.h"

#include <functional>
#include <string>

namespace verbora {

class BackendPort {
 public:
  virtual ~BackendPort() = default;

  // Reports coins added to the balance; the backend keeps the running total.
  virtual void addCoin(int amount) = 0;
  // Reports a coin spend (`total_stars` is the amount spent).
  virtual void BuyDataItems(const BuyDatas& record) = 0;
  // Sends the absolute power-up and match counts.
  virtual void SetPowerUpsData(const Set_User_PowerUps& record) = 0;
  // True when opening a tournament or event level must refresh the
  // leaderboard first.
  virtual bool isLeaderboardCallRequired() const = 0;
  // Refreshes the leaderboard; `onDone(connected)` runs later on the main
  // thread, exactly once.
  virtual void callLeaderboardData(std::function<void(bool)> onDone) = 0;
  // The account record as last received; valid until the next account read.
  virtual const User_data& myUser() const = 0;
  // The content document as last received; valid until the next content read.
  virtual const GameJson& gameJson() const = 0;
  // The device identifier sent as `device_id`.
  virtual std::string deviceId() const = 0;
  // Asks whether the server can be reached, showing the "Connection Lost"
  // panel when it cannot; `onDone(connected)` runs later on the main thread.
  // A port without a probe reports connected.
  virtual void checkConnection(std::function<void(bool)> onDone) { onDone(true); }

  // The registered port, or null when none is registered.
  static BackendPort* instance();
  // Registers `port` unless one is already registered (the first one wins).
  // Returns whether `port` is now the instance.
  static bool registerInstance(BackendPort* port);
  // Clears the registration if `port` is the registered one.
  static void unregisterInstance(BackendPort* port);
};

}  // namespace verbora
