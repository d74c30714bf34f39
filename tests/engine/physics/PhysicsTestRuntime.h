// A runtime on the manual clock in fresh temporary folders with the physics components
// registered, helpers to build bodies and colliders, and a listener that records what it hears.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsListener.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::testing {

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

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "chainline-physics-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    std::filesystem::create_directories(folder_ / "assets" / "Resources");
    RuntimeOptions options;
    options.assets = folder_ / "assets";
    options.dataDir = folder_ / "data";
    runtime_ = std::make_unique<Runtime>(std::move(options));
    RegisterPhysicsComponents(runtime_->registry());
  }
  void TearDown() override {
    runtime_.reset();
    std::filesystem::remove_all(folder_);
  }

  Runtime& rt() { return *runtime_; }
  PhysicsWorld& world() { return PhysicsWorld::Of(*runtime_); }
  float Step() const { return static_cast<float>(runtime_->time().FixedDeltaTime()); }
  // Runs frames until `steps` more physics steps have run.
  void RunSteps(std::int64_t steps) {
    std::int64_t until = world().Stats().steps + steps;
    while (world().Stats().steps < until) rt().Frame();
  }

  GameObject& Object(const std::string& name, const Vec3& position, GameObject* parent = nullptr) {
    GameObject& o = rt().CreateObject(name, parent);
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

  std::filesystem::path folder_;
  std::unique_ptr<Runtime> runtime_;
};

inline ::testing::AssertionResult Near(const Vec3& actual, const Vec3& expected, float tolerance) {
  float off = Distance(actual, expected);
  if (off <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is " << off << " from ("
         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

}  // namespace engine::testing
