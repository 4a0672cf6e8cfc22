/*
 * Runs time-based value animations kept in one process-wide list of shared states. A `Tween` is
 * only a handle: its setters, its copies and the list all work on the same `State`, so options
 * chained after creation count as long as they are set before the next `Update` reads them.
 * `Update` walks a snapshot of the list, waits out each delay, captures the start value, then
 * feeds eased progress to the stored setter. Ending a tween marks its state `killed`; finished and
 * singly killed states leave the list at the end of `Update`, so the queries skip marked ones.
 */
#include "platform/ui/tween.h"

#include <cmath>
#include <vector>

#include "platform/math/mathf.h"
#include "platform/scene/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace Thornvale {

struct Tween::State {
  std::string id;
  std::weak_ptr<ObjectHandle> target;
  // Tells a tween made without a target, which counts as alive, from one whose target's handle has
  // expired.
  bool hasTarget = false;
  float duration = 0, delay = 0, elapsed = 0;
  // A negative `loops` never finishes by itself. The parity of `completedLoops` gives a Yoyo tween
  // its current direction.
  int loops = 1, completedLoops = 0;
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  bool unscaled = false;
  bool started = false, killed = false;
  std::function<void()> begin;        // reads the start value
  std::function<void(float)> apply;   // eased 0..1
  std::function<void()> onComplete;

  bool TargetAlive() const {
    if (!hasTarget) return true;
    auto h = target.lock();
    return h && h->alive;
  }
};

namespace {

std::vector<std::shared_ptr<Tween::State>>& All() {
  static std::vector<std::shared_ptr<Tween::State>> all;
  return all;
}

std::shared_ptr<Tween::State> Make(const Object* target, float duration) {
  auto s = std::make_shared<Tween::State>();
  if (target) {
    s->target = target->handle();
    s->hasTarget = true;
  }
  s->duration = std::fmax(0.f, duration);
  All().push_back(s);
  return s;
}

// Puts the tween at its final value (as its last loop would end).
void JumpToEnd(Tween::State& s) {
  if (!s.TargetAlive()) return;
  // A tween killed during its delay has not read its start value yet, and `apply` interpolates
  // from it, so `begin` must run first.
  if (!s.started && s.begin) s.begin();
  s.started = true;
  // An even number of Yoyo loops ends back at the start: with 2 loops the value goes out and
  // returns, so progress 0 is applied. An endless tween jumps to the target value instead.
  bool backwards = s.loopType == LoopType::Yoyo && s.loops > 0 && s.loops % 2 == 0;
  if (s.apply) s.apply(Evaluate(s.ease, backwards ? 0.f : 1.f));
}

template <class V>
V LerpValue(const V& a, const V& b, float t) {
  return a + (b - a) * t;
}
Thornvale::Color LerpValue(const Thornvale::Color& a, const Thornvale::Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

template <class V, class Get, class Set>
Tween MakeValueTween(const Object* target, Get get, Set set, V to, float duration) {
  auto s = Make(target, duration);
  // Shared by both closures: `begin` fills it once and every later `apply` reads it.
  auto from = std::make_shared<V>();
  s->begin = [from, get] { *from = get(); };
  s->apply = [from, set, to](float t) { set(LerpValue(*from, to, t)); };
  return Tween(s);
}

}  // namespace

float Evaluate(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { float u = t - 1; return u * u * u + 1; }
    case Ease::InOutSine: return -(std::cos(Mathf::PI * t) - 1) / 2;
    // Overshoots before settling: at t = 0.5, u is -0.5 and the result is about 1.09, so setters
    // can receive values beyond the target.
    case Ease::OutBack: {
      const float c1 = 1.70158f, c3 = c1 + 1;
      float u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (m_State) {
    m_State->loops = loops == 0 ? 1 : loops;
    m_State->loopType = type;
  }
  return *this;
}
Tween& Tween::SetEase(Ease ease) {
  if (m_State) m_State->ease = ease;
  return *this;
}
Tween& Tween::SetId(std::string id) {
  if (m_State) m_State->id = std::move(id);
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  if (m_State) m_State->delay = std::fmax(0.f, seconds);
  return *this;
}
Tween& Tween::SetUpdate(bool unscaledTime) {
  if (m_State) m_State->unscaled = unscaledTime;
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
  if (m_State) m_State->onComplete = std::move(callback);
  return *this;
}
bool Tween::IsActive() const { return m_State && !m_State->killed; }
bool Tween::IsPlaying() const { return IsActive() && m_State->started; }
int Tween::CompletedLoops() const { return m_State ? m_State->completedLoops : 0; }
const std::string& Tween::id() const {
  static const std::string none;
  return m_State ? m_State->id : none;
}

void Tween::Kill(bool complete) {
  if (!m_State || m_State->killed) return;
  // Marked before any callback runs, so a callback that kills the same tween again returns at the
  // check above instead of completing it twice.
  m_State->killed = true;
  if (complete) {
    JumpToEnd(*m_State);
    if (m_State->onComplete && m_State->TargetAlive()) m_State->onComplete();
  }
}

Tween Tweens::To(Object* target, std::function<float()> get, std::function<void(float)> set, float to, float duration) {
  return MakeValueTween<float>(target, std::move(get), std::move(set), to, duration);
}

Tween Tweens::Color(Graphic* g, Thornvale::Color to, float duration) {
  return MakeValueTween<Thornvale::Color>(
      g, [g] { return g->color; }, [g](Thornvale::Color c) { g->color = c; }, to, duration);
}

Tween Tweens::Fade(Graphic* g, float alpha, float duration) {
  // Only alpha is written, so red, green and blue changed by other code during the fade are kept.
  return MakeValueTween<float>(g, [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, alpha, duration);
}

Tween Tweens::FillAmount(Image* image, float to, float duration) {
  return MakeValueTween<float>(
      image, [image] { return image->fillAmount(); }, [image](float v) { image->SetFillAmount(v); },
      Mathf::Clamp01(to), duration);
}

Tween Tweens::AnchorPos(RectTransform* rt, Vector2 to, float duration) {
  return MakeValueTween<Vector2>(
      rt, [rt] { return rt->anchoredPosition(); }, [rt](Vector2 p) { rt->SetAnchoredPosition(p); }, to, duration);
}

Tween Tweens::LocalMove(RectTransform* rt, Vector2 to, float duration) {
  return MakeValueTween<Vector2>(
      rt, [rt] { return rt->localPosition(); }, [rt](Vector2 p) { rt->SetLocalPosition(p); }, to, duration);
}

Tween Tweens::LocalMoveY(RectTransform* rt, float y, float duration) {
  // The x position is read again at each step, so other code may move the object sideways
  // meanwhile.
  return MakeValueTween<float>(
      rt, [rt] { return rt->localPosition().y; },
      [rt](float v) { rt->SetLocalPosition({rt->localPosition().x, v}); }, y, duration);
}

Tween Tweens::Scale(RectTransform* rt, Vector3 to, float duration) {
  return MakeValueTween<Vector3>(
      rt, [rt] { return rt->localScale(); }, [rt](Vector3 s) { rt->SetLocalScale(s); }, to, duration);
}

int Tweens::Kill(const std::string& id, bool complete) {
  int n = 0;
  // Completion callbacks may create tweens, which grows the list and would invalidate iterators
  // into it; the walk therefore uses a copy.
  auto copy = All();
  for (auto& s : copy)
    if (!s->killed && s->id == id) {
      Tween(s).Kill(complete);
      ++n;
    }
  return n;
}

int Tweens::KillTarget(const Object* target, bool complete) {
  if (!target) return 0;
  int n = 0;
  auto copy = All();
  for (auto& s : copy)
    if (!s->killed && s->hasTarget && s->target.lock() == target->handle()) {
      Tween(s).Kill(complete);
      ++n;
    }
  return n;
}

void Tweens::KillAll() {
  // The flags matter even though the list is cleared: an `Update` in progress holds its own
  // pointers and skips states by this flag. No completion callbacks run here.
  for (auto& s : All()) s->killed = true;
  All().clear();
}

bool Tweens::IsTweening(const std::string& id) {
  for (auto& s : All())
    if (!s->killed && s->id == id) return true;
  return false;
}

int Tweens::ActiveCount() {
  int n = 0;
  for (auto& s : All()) n += s->killed ? 0 : 1;
  return n;
}

void Tweens::Update(float dt, float unscaledDt) {
  // Tweens created by callbacks during this walk start on the next frame. The copy walked is kept
  // between frames, so a running tween (a highlight that pulses for good) allocates nothing.
  static std::vector<std::shared_ptr<Tween::State>> batch;
  batch.assign(All().begin(), All().end());
  for (auto& sp : batch) {
    Tween::State& s = *sp;
    if (s.killed) continue;
    if (!s.TargetAlive()) {
      s.killed = true;
      continue;
    }
    float step = s.unscaled ? unscaledDt : dt;
    if (s.delay > 0) {
      s.delay -= step;
      if (s.delay > 0) continue;
      // Time left over from the delay counts towards the tween: with 0.1 s of delay left and a
      // 0.25 s step, it starts 0.15 s in.
      step = -s.delay;
      s.delay = 0;
    }
    if (!s.started) {
      s.started = true;
      if (s.begin) s.begin();
    }
    s.elapsed += step;
    bool finished = false;
    // A zero-length tween (or a long frame) may finish several loops at once.
    while (!finished && (s.duration <= 0 || s.elapsed >= s.duration)) {
      // The remainder carries into the next loop, so long frames don't slow a repeating tween: 2.5
      // s elapsed at a duration of 1 completes two loops and leaves 0.5 s.
      s.elapsed = s.duration <= 0 ? 0 : s.elapsed - s.duration;
      ++s.completedLoops;
      // The count already includes the loop that just ended, so even means that loop ran
      // backwards. Further down, odd means the loop now running does.
      bool backwards = s.loopType == LoopType::Yoyo && s.completedLoops % 2 == 0;
      if (s.loops > 0 && s.completedLoops >= s.loops) {
        if (s.apply) s.apply(Evaluate(s.ease, backwards ? 0.f : 1.f));
        finished = true;
        break;
      }
      if (s.duration <= 0) {
        if (s.apply) s.apply(Evaluate(s.ease, backwards ? 0.f : 1.f));
        if (s.loops < 0) break;  // an endless zero-length tween just sits at its end
      }
    }
    if (finished) {
      // Set before the callback, which therefore sees this tween as inactive and can start another
      // under the same id.
      s.killed = true;
      if (s.onComplete) s.onComplete();
      continue;
    }
    if (s.duration > 0) {
      float t = Mathf::Clamp01(s.elapsed / s.duration);
      // With one loop completed and a quarter of the next elapsed, a Yoyo tween evaluates the ease
      // at 0.75.
      bool backwards = s.loopType == LoopType::Yoyo && s.completedLoops % 2 == 1;
      if (s.apply) s.apply(Evaluate(s.ease, backwards ? 1 - t : t));
    }
  }
  std::erase_if(All(), [](const auto& s) { return s->killed; });
  // Nothing of this frame's walk is held on to: a killed tween's state goes now.
  batch.clear();
}

}  // namespace Thornvale
