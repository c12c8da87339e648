#pragma once

/// A target of the probe rotation: its work when its turn comes.
class HitInterface {
 public:
  virtual ~HitInterface() = default;
  virtual void CallUpdate() = 0;
};
