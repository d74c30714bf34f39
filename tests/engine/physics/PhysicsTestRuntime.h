// A runtime on the manual clock in fresh temporary folders with the physics components
// registered, helpers to build bodies and colliders, and a listener that records what it hears.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/TempRuntime.h"
#include "engine/Vec3Near.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsListener.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::testing {

using chainline_test::Near;

// Writes "<Enter|Exit|Hit> <other object's name>" for every call it gets.
class RecordingListener : public Component, public PhysicsListener {
 public:
  std::vector<std::string> heard;
  std::vector<Collision> hits;

  void OnTriggerEnter(Collider& other) override {
    heard.push_back("Enter " + other.gameObject().Name());
  }
  void OnTriggerExit(Collider& other) override {
    heard.push_back("Exit " + other.gameObject().Name());
  }
  void OnCollisionEnter(const Collision& c) override {
    heard.push_back("Hit " + c.collider.gameObject().Name());
    hits.push_back(c);
  }
};

class PhysicsTest : public chainline_test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    RegisterPhysicsComponents(rt().registry());
  }

  PhysicsWorld& world() { return PhysicsWorld::Instance(); }
  float Step() { return static_cast<float>(rt().time().FixedDeltaTime()); }
  // Runs frames until `steps` more physics steps have run.
  void RunSteps(std::int64_t steps) {
    std::int64_t until = world().Stats().steps + steps;
    while (world().Stats().steps < until) rt().Frame();
  }

  GameObject& Object(const std::string& name, const Vec3& position, GameObject* parent = nullptr) {
    GameObject& o = rt().objects().CreateObject(name, parent);
    o.transform().SetPosition(position);
    return o;
  }
  BoxCollider& Box(const std::string& name, const Vec3& position, const Vec3& size,
                   bool trigger = false) {
    auto& box = Object(name, position).AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(trigger);
    return box;
  }
  Rigidbody& Body(GameObject& o, bool kinematic) {
    auto& body = o.AddComponent<Rigidbody>();
    body.SetKinematic(kinematic);
    return body;
  }
};

}  // namespace engine::testing
