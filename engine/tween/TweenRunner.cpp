/*
 * Keeps tweens as heap entries in a vector; advance() passes each live one to step(), which works
 * out its loop and progress, and finish() applies the final value and runs the callbacks. Tween
 * handles hold an id and look the entry up again on each call. Ending a tween sets its dead flag,
 * and apart from clear(), entries are erased only as the outermost pass closes.
 */
#include "engine/tween/TweenRunner.h"

#include <algorithm>
#include <cmath>

namespace verbora::engine {

namespace {

class ValueTrack : public TweenTrack {
 public:
  ValueTrack(double from, double to, std::function<void(double)> setter)
      : m_from(from), m_to(to), m_setter(std::move(setter)) {}
  // Eased values beyond 0..1 extrapolate: from 10 to 20, an eased 1.1 gives 21.
  void apply(double eased, double) override {
    if (m_setter) m_setter(m_from + (m_to - m_from) * eased);
  }

 private:
  double m_from;
  double m_to;
  std::function<void(double)> m_setter;
};

}  // namespace

Tween TweenRunner::start(TweenOwner owner, double duration, std::unique_ptr<TweenTrack> track) {
  if (!track) return {};
  auto entry = std::make_unique<Entry>();
  entry->id = m_nextId++;
  entry->owner = owner;
  entry->track = std::move(track);
  entry->duration = std::max(0.0, duration);
  std::uint64_t id = entry->id;
  m_entries.push_back(std::move(entry));
  return Tween(this, id);
}

Tween TweenRunner::startValue(TweenOwner owner, double from, double to, double duration,
                              std::function<void(double)> setter) {
  return start(owner, duration, std::make_unique<ValueTrack>(from, to, std::move(setter)));
}

TweenRunner::Entry* TweenRunner::find(std::uint64_t id) {
  // Entries stay in id order: they are appended with rising ids and erased in place.
  auto it =
      std::lower_bound(m_entries.begin(), m_entries.end(), id,
                       [](const std::unique_ptr<Entry>& e, std::uint64_t v) { return e->id < v; });
  // A dead entry counts as missing although it is still stored, so its handles go inactive at
  // once.
  if (it == m_entries.end() || (*it)->id != id || (*it)->dead) return nullptr;
  return it->get();
}

const TweenRunner::Entry* TweenRunner::find(std::uint64_t id) const {
  return const_cast<TweenRunner*>(this)->find(id);
}

void TweenRunner::killOwner(TweenOwner owner, bool complete) {
  // Completion callbacks may start tweens for the same owner; the count taken here leaves those
  // running.
  const std::size_t count = m_entries.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = *m_entries[i];
    if (e.dead || e.owner != owner) continue;
    if (complete)
      Tween(this, e.id).kill(true);
    else
      e.dead = true;
  }
}

std::size_t TweenRunner::countOwner(TweenOwner owner) const {
  return static_cast<std::size_t>(
      std::count_if(m_entries.begin(), m_entries.end(),
                    [&](const auto& e) { return !e->dead && e->owner == owner; }));
}

std::size_t TweenRunner::activeCount() const {
  return static_cast<std::size_t>(
      std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return !e->dead; }));
}

void TweenRunner::clear() {
  for (auto& e : m_entries) e->dead = true;
  // During a pass the entries must stay, as advance() is still indexing them.
  if (m_depth == 0) m_entries.clear();
}

void TweenRunner::advance(double scaledDelta, double unscaledDelta) {
  if (m_entries.empty()) return;
  ++m_depth;
  // Tweens created by callbacks during this pass start in the next one.
  const std::size_t count = m_entries.size();
  for (std::size_t i = 0; i < count; ++i) {
    // The reference survives a callback that starts tweens: the vector may reallocate, but the
    // Entry stays put on the heap.
    Entry& e = *m_entries[i];
    if (e.dead) continue;
    step(e, e.ignoreTimeScale ? unscaledDelta : scaledDelta);
  }
  --m_depth;
  // A nested pass must not erase, or the outer loop's indices would shift.
  if (m_depth == 0) std::erase_if(m_entries, [](const auto& e) { return e->dead; });
}

void TweenRunner::step(Entry& e, double delta) {
  if (!e.track->isTargetAlive()) {
    e.dead = true;
    return;
  }
  e.elapsed += delta;
  // Time beyond the delay carries into the tween: delay 0.5 and elapsed 0.6 start it at local 0.1.
  if (e.elapsed < e.delay) return;
  if (!e.started) {
    e.started = true;
    e.track->begin();
    if (e.dead) return;
  }
  double local = e.elapsed - e.delay;
  bool yoyo = e.loopMode == LoopMode::Yoyo;
  // Handled apart because the divisions below need a positive duration; even an endless tween ends
  // here at once.
  if (e.duration <= 0.0) {
    e.loopsDone = e.loops < 0 ? 0 : e.loops;
    finish(e, true);
    return;
  }
  // Frame deltas summed in doubles fall a hair short of round times; a
  // nanosecond of slack lets a 0.5 s tween end on its fifth 0.1 s frame.
  double loopIndex = std::floor((local + 1e-9) / e.duration);
  if (e.loops >= 0 && loopIndex >= e.loops) {
    finish(e, true);
    return;
  }
  // Duration 0.5 and local 0.7 give loop 1 and t = 0.4, which a yoyo flips to 0.6.
  double t = (local - loopIndex * e.duration) / e.duration;
  if (yoyo && static_cast<long long>(loopIndex) % 2 == 1) t = 1.0 - t;
  e.track->apply(evaluateEase(e.ease, t, e.flashCount), t);
  if (e.update && !e.dead) {
    // Runs a copy, since the callback may call onUpdate() and replace the function being executed.
    auto fn = e.update;
    fn();
  }
}

void TweenRunner::finish(Entry& e, bool runCallback) {
  if (e.dead) return;
  // A tween completed during its delay has not read its start value yet.
  if (!e.started) {
    e.started = true;
    e.track->begin();
  }
  // The end of the last loop: a yoyo with an even count ends where it began.
  bool backAtStart = e.loopMode == LoopMode::Yoyo && e.loops > 0 && e.loops % 2 == 0;
  double t = backAtStart ? 0.0 : 1.0;
  e.track->apply(evaluateEase(e.ease, t, e.flashCount), t);
  // Set before the callbacks, so that a kill() from inside them finds no live entry and cannot
  // finish the tween twice.
  e.dead = true;
  if (e.update) {
    auto fn = e.update;
    fn();
  }
  if (runCallback && e.complete) {
    auto fn = std::move(e.complete);
    fn();
  }
}

// ---- Tween handle ------------------------------------------------------

Tween& Tween::setEase(Ease ease, int flashCount) {
  if (auto* e = m_runner ? m_runner->find(m_id) : nullptr) {
    e->ease = ease;
    e->flashCount = flashCount;
  }
  return *this;
}

Tween& Tween::setDelay(double seconds) {
  if (auto* e = m_runner ? m_runner->find(m_id) : nullptr) {
    // Changing the delay after the start would shift local time and make the value jump.
    if (!e->started) e->delay = std::max(0.0, seconds);
  }
  return *this;
}

Tween& Tween::setLoops(int count, LoopMode mode) {
  if (auto* e = m_runner ? m_runner->find(m_id) : nullptr) {
    // A count of 0 becomes 1, and any negative count becomes -1, which step() never treats as used
    // up.
    e->loops = count < 0 ? -1 : std::max(1, count);
    e->loopMode = mode;
  }
  return *this;
}

Tween& Tween::setIgnoreTimeScale(bool ignore) {
  if (auto* e = m_runner ? m_runner->find(m_id) : nullptr) e->ignoreTimeScale = ignore;
  return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
  if (auto* e = m_runner ? m_runner->find(m_id) : nullptr) e->complete = std::move(fn);
  return *this;
}

Tween& Tween::onUpdate(std::function<void()> fn) {
  if (auto* e = m_runner ? m_runner->find(m_id) : nullptr) e->update = std::move(fn);
  return *this;
}

void Tween::kill(bool complete) {
  auto* e = m_runner ? m_runner->find(m_id) : nullptr;
  if (!e) return;
  // With the target gone, completing falls back to a plain kill and onComplete is not run.
  if (complete && e->track->isTargetAlive()) {
    m_runner->finish(*e, true);
  } else {
    e->dead = true;
  }
  // The entry is freed by the runner's next pass, so killing from any loop is safe.
}

bool Tween::isActive() const { return m_runner && m_runner->find(m_id) != nullptr; }

double Tween::elapsed() const {
  auto* e = m_runner ? m_runner->find(m_id) : nullptr;
  // Stays 0 during the delay, then runs on across loops without resetting.
  return e ? std::max(0.0, e->elapsed - e->delay) : 0.0;
}

}  // namespace verbora::engine
