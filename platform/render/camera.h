#pragma once
// A camera: what the scene is seen through. The player's camera is tagged "MainCamera" and
// named "World Camera".
#include <vector>

#include "platform/math/color.h"
#include "platform/math/geometry.h"
#include "platform/math/matrix.h"
#include "platform/scene/component.h"

namespace Thornvale {

enum class CameraClearFlags : std::uint8_t { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  int cullingMask = -1;    // bit per layer
  float depth = 0;         // cameras draw in rising depth
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  bool orthographic = false;
  float orthographicSize = 5;
  Rect rect{0, 0, 1, 1};   // normalised viewport

  // The first enabled camera tagged "MainCamera", or null.
  static Camera* main();
  static const std::vector<Camera*>& allCameras();
  // The camera being drawn right now (null outside drawing).
  static Camera* current() { return s_Current; }
  static void SetCurrent(Camera* c) { s_Current = c; }

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  Matrix4x4 projectionMatrix() const;
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 cullingMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  // Screen points are pixels from the bottom left; z is the distance in front of the camera.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Ray ScreenPointToRay(Vector3 screen) const;
  Ray ViewportPointToRay(Vector3 viewport) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  static inline Camera* s_Current = nullptr;
};

}  // namespace Thornvale
