#pragma once
// What the loops of a playback run ask the player between their steps: whether the run still
// goes on. Stop and Pause change it from inside the message processing of those loops.
namespace tv {

class RunState {
 public:
  virtual ~RunState() = default;
  virtual bool IsPlaying() const = 0;  // a run is in progress (also while paused)
  virtual bool IsPaused() const = 0;
  bool Running() const { return IsPlaying() && !IsPaused(); }
};

}  // namespace tv
