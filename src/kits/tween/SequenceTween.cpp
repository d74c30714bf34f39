/*
 * Plays a list of tweens and pauses as one by mapping the sequence's time to each entry's own
 * time. Layout() gives every entry its start, Show() turns a run and its local seconds into a
 * place on the timeline, and Play() seeks the entries to it. The place shown last is kept between
 * steps, because the direction of play and the jump between runs follow from it.
 */
#include "kits/tween/SequenceTween.h"

#include <algorithm>

namespace kits::tween {

double SequenceTween::Entry::Length() const {
  if (!tween) return intervalLength;
  // An endless tween cannot end inside a sequence: it plays once there.
  return tween->loops < 0 ? tween->delay + tween->Duration() : tween->TotalLength();
}

void SequenceTween::Append(std::shared_ptr<PropertyTween> tween) {
  entries_.push_back({std::move(tween)});
  Layout();
}

void SequenceTween::Join(std::shared_ptr<PropertyTween> tween) {
  entries_.push_back({std::move(tween), 0, true});
  Layout();
}

void SequenceTween::AppendInterval(double seconds) {
  entries_.push_back({nullptr, std::max(seconds, 0.0)});
  Layout();
}

double SequenceTween::Duration() const {
  return duration_;
}

bool SequenceTween::TargetsAlive() const {
  return std::all_of(entries_.begin(), entries_.end(),
                     [](const Entry& e) { return !e.tween || e.tween->TargetsAlive(); });
}

bool SequenceTween::Animates(const engine::GameObject& object) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.tween && e.tween->Animates(object); });
}

void SequenceTween::Release() {
  TweenNode::Release();
  for (Entry& e : entries_)
    if (e.tween) {
      e.tween->status = status;  // their handles report how the sequence ended
      e.tween->Release();
    }
  entries_.clear();
}

void SequenceTween::Layout() {
  double end = 0;
  double previousStart = 0;
  for (Entry& e : entries_) {
    // Append 2 s, join 3 s, append 1 s: the starts are 0, 0 and 3, since the end is the furthest
    // one so far.
    e.start = e.joined ? previousStart : end;
    previousStart = e.start;
    end = std::max(end, e.start + e.Length());
  }
  duration_ = end;
}

double SequenceTween::TimeIn(std::int64_t run, double local) const {
  return PlaysBackwards(run) ? duration_ - local : local;
}

void SequenceTween::Show(std::int64_t run, double local) {
  Layout();
  if (run != shownRun_) {
    // Finish the run shown last, then jump to the start of the new one.
    double endOfShown = TimeIn(shownRun_, duration_);
    double startOfNew = TimeIn(run, 0);
    // In a 5 s timeline that restarts at 4.8, this plays 4.8 to 5 and then rewinds 5 to 0. A
    // backward run after a forward one starts at 5, so nothing rewinds.
    Play(shownTime_, endOfShown);
    Play(endOfShown, startOfNew);
    shownTime_ = startOfNew;
    shownRun_ = run;
  }
  double time = TimeIn(run, local);
  Play(shownTime_, time);
  shownTime_ = time;
}

void SequenceTween::Play(double from, double to) {
  if (to >= from) {
    // By index: a completion callback may add entries.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      Entry& e = entries_[i];
      if (!e.tween) continue;
      if (to < e.start - kTimeEpsilon) continue;  // not reached yet
      if (e.tween->Seek(to - e.start)) RunCallback(entries_[i].tween->onComplete);
    }
    return;
  }
  for (std::size_t i = entries_.size(); i-- > 0;) {
    Entry& e = entries_[i];
    // Going back must not begin a tween that forward play never reached.
    if (!e.tween || !e.tween->HasBegun()) continue;
    // Held at its start when the sequence goes back beyond it: with start 2, going to 0.5 seeks 0
    // and not -1.5.
    e.tween->Seek(std::max(0.0, to - e.start));
  }
}

}  // namespace kits::tween
