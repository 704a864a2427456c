// Vehicles, collisions and cameras: the user's driving, collisions, the
// computer drivers, the camera views and the direction arrow.
#pragma once
#include <cstdint>
#include <string>
#include "race/modOggetti.h"

namespace torvane {

// The driving state of the user's car.
struct VehiclesState {
  // Held-key flags, set on key-down and cleared on key-up (keyboard or pad).
  bool keyAccelerate = false, keyBrake = false, keyLeft = false, keyRight = false, keyHandbrake = false,
       keyLookBack = false;
  float steerLean = 0;  // the chase camera's lean into a turn
  // The screen shake of the latest collision of the user's car in this tick's collision step, -1
  // when it met nothing; the shell applies it while the webcam picture is shown.
  float userImpactShake = -1;
};
inline VehiclesState vehicles;
void Reset(VehiclesState& state);

// The fastest any car goes, either way (36000 km/h on the HUD): whatever top speed and
// acceleration the data or the console give, the driving steps keep Speed within it, and with it
// the engine amplitude within its 16 bits ((1000 + 5) x 25 at full volume).
constexpr float speedLimit = 1000;
// A heading turned by an angle of any size: a turn of more than half a circle is taken modulo a
// full one, so that no steering factor can carry the heading past the float range.
float Turned(float yaw, double turn);
float SteeringResponse(float v);
void AdvanceAndFriction(int16_t player);
void LayTyreMarks(int16_t player, float factor);
void UserDrivingStep();
std::string GearLetter(float v);
float PitchForSpeed(float v);

// Collisions and computer drivers.
void CollisionStep();
void DentSphere(int16_t obj, int16_t sfere);
void ComputerDriverStep();

// Camera views and the arrow.
void SetCameraView(CameraView view);
void EaseZoom(float target, float k);
void EaseYaw(float target, float k);
void EasePitch(float target, float k);
void EasePosition(float x, float y, float z, float k);
void EaseX(float target, float k);
void EaseY(float target, float k);
void EaseZ(float target, float k);
void ChaseView(int16_t obj, float speed);
void ReverseChaseView(int16_t obj, float speed);
void InteriorView(int16_t obj, float speed);
void InteriorBackView(int16_t obj, float speed);
void OverheadView(int16_t obj, float speed);
void OrbitView(int16_t obj, float speed);
void SideView(int16_t obj, float speed);
void FixedView();
void StandardArrow(int16_t player);
void InteriorArrow(int16_t player);
void OverheadArrow(int16_t player);

}  // namespace torvane
