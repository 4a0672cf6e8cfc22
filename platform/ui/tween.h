#pragma once
// Tweens: a value moved from where it is to a target over a duration, with easing, loops, an id
// to kill it by and a completion callback. A tween of a destroyed target ends silently.
//
//   Tweens::Color(image, Color::red(), 1).SetLoops(-1, LoopType::Yoyo).SetId("highlight");
//   Tweens::Kill("highlight");
#include <functional>
#include <memory>
#include <string>

#include "platform/math/color.h"
#include "platform/math/vector.h"

namespace Thornvale {

class Object;
class Graphic;
class Image;
class RectTransform;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutSine, OutBack };
enum class LoopType { Restart, Yoyo };

float Evaluate(Ease ease, float t);

class Tween {
 public:
  struct State;

  Tween() = default;
  explicit Tween(std::shared_ptr<State> s) : m_State(std::move(s)) {}

  // loops: how many times to play (1 = once); -1 repeats without end. Yoyo plays back every
  // other time.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetEase(Ease ease);
  Tween& SetId(std::string id);
  Tween& SetDelay(float seconds);
  // Run on real time, unaffected by pausing.
  Tween& SetUpdate(bool unscaledTime);
  Tween& OnComplete(std::function<void()> callback);

  bool IsActive() const;
  bool IsPlaying() const;  // active and past its delay
  int CompletedLoops() const;
  void Kill(bool complete = false);
  const std::string& id() const;

 private:
  std::shared_ptr<State> m_State;
};

class Tweens {
 public:
  // The start value is read when the tween begins (after its delay).
  static Tween To(Object* target, std::function<float()> get, std::function<void(float)> set, float to, float duration);
  static Tween Color(Graphic* g, Thornvale::Color to, float duration);
  static Tween Fade(Graphic* g, float alpha, float duration);
  static Tween FillAmount(Image* image, float to, float duration);
  static Tween AnchorPos(RectTransform* rt, Vector2 to, float duration);
  static Tween LocalMove(RectTransform* rt, Vector2 to, float duration);
  static Tween LocalMoveY(RectTransform* rt, float y, float duration);
  static Tween Scale(RectTransform* rt, Vector3 to, float duration);
  static Tween Scale(RectTransform* rt, float to, float duration) { return Scale(rt, Vector3{to, to, to}, duration); }

  // Ends every tween with this id; with `complete`, it first jumps to its end and calls back.
  // Returns how many were killed.
  static int Kill(const std::string& id, bool complete = false);
  static int KillTarget(const Object* target, bool complete = false);
  static void KillAll();
  static bool IsTweening(const std::string& id);
  static int ActiveCount();

  // Advances every tween (called once per frame by the user-interface system).
  static void Update(float deltaTime, float unscaledDeltaTime);
};

}  // namespace Thornvale
