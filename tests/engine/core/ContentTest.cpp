/*
 * Checks how JSON texts become game objects and typed records, and what is reported when they
 * cannot. The fixture registers a component type and stores one shared template; the tests then
 * instantiate or load resources by path and compare the live result with the JSON. The VisitFields
 * declarations tie the two sides together, since their names are the JSON keys and reappear in
 * error messages. Failures are run from tables that pair a resource with the fragments its message
 * must contain. A failed template gives a null object and a logged error, while a failed record
 * gives a result that carries the message itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/TempRuntime.h"

namespace engine {
namespace {

// A value whose reader asks the JSON for a text without checking: the loader still names the
// field when the JSON library objects.
struct Careless {
  std::string text;
};
// On a value that is not a string, get throws the JSON library's own error, and nothing here
// catches it or uses the visitor. The field name must therefore be added by the caller:
// "Careless": 12 has to be reported with both Probe.Careless and "type must be string".
void ReadValue(const Json& j, Careless& v, FieldVisitor&) {
  v.text = j.get<std::string>();
}
Json WriteValue(const Careless& v) {
  return v.text;
}

// A list element with its own fields. Weight keeps its start value 1 when the JSON leaves it out,
// as the second slot of kThing does.
struct Slot {
  std::string name;
  int weight = 1;
  void VisitFields(FieldVisitor& v) {
    v.Field("Name", name);
    v.Field("Weight", weight);
  }
};

// Carries one field of each kind the template loader is tested with: numbers, text, a vector,
// references to an object and to a component, a template path, a list of structs and a type with
// its own reader.
class Probe : public Component {
 public:
  int count = 0;
  float speed = 1;
  std::string label;
  Vec3 offset;
  // Written in JSON as a path of child names. The path starts at the root of the template it is
  // written in, not at the object that holds the component.
  Ref<GameObject> target;
  // The path names an object, but the reference holds that object's Probe. A target that exists
  // without a Probe is an error, as the NoPeer case shows.
  Ref<Probe> peer;
  TemplateRef spawn;
  std::vector<Slot> slots;
  Careless careless;
  bool awoke = false;

  // These names also appear in errors, with the component type in front and list positions in
  // brackets, as in Probe.Slots[1].Weight. Renaming one means changing the JSON texts and the
  // expected messages too.
  void VisitFields(FieldVisitor& v) override {
    v.Field("Count", count);
    v.Field("Speed", speed);
    v.Field("Label", label);
    v.Field("Offset", offset);
    v.Field("Target", target);
    v.Field("Peer", peer);
    v.Field("Spawn", spawn);
    v.Field("Slots", slots);
    v.Field("Careless", careless);
  }

 protected:
  void Awake() override { awoke = true; }
};

// A record needs no object or component. kRecordType is matched against the "type" key of the
// JSON, and a different or absent type is refused as "not a Tuning record".
struct Tuning {
  static constexpr std::string_view kRecordType = "Tuning";
  float gravity = 9.8f;
  int lives = 3;
  std::vector<Slot> slots;
  void VisitFields(FieldVisitor& v) {
    v.Field("Gravity", gravity);
    v.Field("Lives", lives);
    v.Field("Slots", slots);
  }
};

// Arm is inactive and its Probe is disabled as well, so tests can tell the two switches apart.
// References cross the tree both ways: the root points down to Hand and to Arm's Probe, and Arm's
// Probe points back up to the root.
constexpr const char* kThing = R"({
  "name": "Thing", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
  "scale": [2, 2, 2],
  "components": [{"type": "Probe", "Count": 3, "Speed": 2.5, "Label": "root",
                  "Offset": {"x": 1, "y": 2, "z": 3}, "Target": "Arm/Hand", "Peer": "Arm",
                  "Spawn": "Test/Other", "Slots": [{"Name": "a", "Weight": 2}, {"Name": "b"}]}],
  "children": [
    {"name": "Arm", "active": false,
     "components": [{"type": "Probe", "enabled": false, "Label": "arm", "Peer": ""}],
     "children": [{"name": "Hand", "tag": "Grip"}]}
  ]
})";

class ContentTest : public chainline_test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // Must happen before a template naming Probe is instantiated; an unregistered type fails the
    // load, as "Nope" does further down.
    rt().registry().Register<Probe>("Probe");
    PutResource("Test/Thing", kThing);
  }
};

TEST_F(ContentTest, TemplateBuildsObjectsComponentsAndReferences) {
  GameObject* thing = rt().objects().Instantiate("Test/Thing");
  ASSERT_NE(thing, nullptr);
  // Only the instantiated root gets the "(Clone)" suffix. Children keep their names, so full paths
  // read Thing(Clone)/Arm/Hand.
  EXPECT_EQ(thing->Name(), "Thing(Clone)");
  EXPECT_EQ(thing->Tag(), "Player");
  EXPECT_EQ(thing->transform().LocalPosition(), (Vec3{1, 2, 3}));
  EXPECT_NEAR(thing->transform().LocalEulerAngles().y, 90, 1e-3);
  EXPECT_EQ(thing->transform().LocalScale(), (Vec3{2, 2, 2}));
  EXPECT_TRUE(thing->ActiveInHierarchy());

  // Find takes a path relative to the object it is called on, so the root's own name is not part
  // of it. Inactive objects are found too: Arm is off.
  GameObject* arm = thing->Find("Arm");
  GameObject* hand = thing->Find("Arm/Hand");
  ASSERT_TRUE(arm && hand);
  EXPECT_FALSE(arm->ActiveSelf());
  EXPECT_EQ(hand->Tag(), "Grip");
  EXPECT_EQ(hand->Path(), "Thing(Clone)/Arm/Hand");

  auto* root = thing->GetComponent<Probe>();
  auto* armProbe = arm->GetComponent<Probe>();
  ASSERT_TRUE(root && armProbe);
  EXPECT_EQ(root->count, 3);
  EXPECT_FLOAT_EQ(root->speed, 2.5f);
  EXPECT_EQ(root->label, "root");
  EXPECT_EQ(root->offset, (Vec3{1, 2, 3}));
  EXPECT_EQ(root->target.Get(), hand);
  EXPECT_EQ(root->peer.Get(), armProbe);
  EXPECT_EQ(root->spawn.path, "Test/Other");
  ASSERT_EQ(root->slots.size(), 2u);
  EXPECT_EQ(root->slots[0].weight, 2);
  EXPECT_EQ(root->slots[1].name, "b");
  EXPECT_EQ(root->slots[1].weight, 1);
  EXPECT_EQ(armProbe->peer.Get(), root);  // "" names the template's root
  EXPECT_FALSE(armProbe->Enabled());
  EXPECT_TRUE(root->awoke);
  EXPECT_FALSE(armProbe->awoke);  // its object is inactive

  // Awake depends on the object alone: switching Arm on wakes its Probe although the component is
  // still disabled. Being active and enabled needs both switches, so that stays false.
  arm->SetActive(true);
  EXPECT_TRUE(armProbe->awoke);
  EXPECT_FALSE(armProbe->IsActiveAndEnabled());
}

TEST_F(ContentTest, EachInstanceIsAFreshTree) {
  auto& parent = rt().objects().CreateObject("Parent");
  GameObject* first = rt().objects().Instantiate("Test/Thing");
  GameObject* second = rt().objects().Instantiate("Test/Thing", &parent);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(second->Parent(), &parent);
  // This path can only reach the second copy, because the first has no parent and its path starts
  // at Thing(Clone).
  EXPECT_EQ(rt().objects().Find("Parent/Thing(Clone)/Arm/Hand"), second->Find("Arm/Hand"));

  auto* a = first->GetComponent<Probe>();
  auto* b = second->GetComponent<Probe>();
  // Changes made to one copy must not show in the other, nor in the template both were built from.
  a->count = 99;
  a->slots.clear();
  EXPECT_EQ(b->count, 3);
  EXPECT_EQ(b->slots.size(), 2u);
  EXPECT_EQ(b->target.Get(), second->Find("Arm/Hand"));
  EXPECT_EQ(b->peer.Get(), second->Find("Arm")->GetComponent<Probe>());

  // Neither first nor a may be used after the next frame, which removes them; the checks below
  // read b alone.
  rt().objects().Destroy(first);
  rt().Frame();  // the first copy goes; the second's references are its own
  EXPECT_NE(b->target.Get(), nullptr);
  EXPECT_NE(b->peer.Get(), nullptr);
}

// The child entry starts as Test/Thing and its own keys are laid over that. Name, position and tag
// replace the template's values, while components and children are added to those already there.
TEST_F(ContentTest, NestedTemplatesAreOverriddenAndExtended) {
  PutResource("Test/Holder", R"({"name": "Holder", "children": [
      {"template": "Test/Thing", "name": "Inner", "position": [0, 5, 0], "tag": "Untagged",
       "components": [{"type": "Probe", "Label": "extra", "Target": "Inner/Arm/Hand"}],
       "children": [{"name": "Added"}]}]})");
  GameObject* holder = rt().objects().Instantiate("Test/Holder");
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->Name(), "Holder(Clone)");
  GameObject* inner = holder->Find("Inner");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->Tag(), "Untagged");
  EXPECT_EQ(inner->transform().LocalPosition(), (Vec3{0, 5, 0}));
  EXPECT_EQ(inner->transform().LocalScale(), (Vec3{2, 2, 2}));  // kept from the template
  ASSERT_NE(inner->Find("Added"), nullptr);

  auto probes = inner->GetComponents<Probe>();
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_EQ(probes[0]->label, "root");
  // Each path resolves from the root of the template it was written in: "Arm/Hand" from Thing,
  // "Inner/Arm/Hand" from Holder. Both arrive at the same Hand.
  EXPECT_EQ(probes[0]->target.Get(), inner->Find("Arm/Hand"));
  EXPECT_EQ(probes[1]->label, "extra");
  EXPECT_EQ(probes[1]->target.Get(), inner->Find("Arm/Hand"));
}

// A fault anywhere in the tree gives up the whole instantiation. The object is named by its path
// in the template, without "(Clone)": a fault in the child reads Bad/Kid.
TEST_F(ContentTest, LoadErrorsNameTheFileTheObjectAndTheField) {
  struct Case {
    const char* resource;
    const char* text;
    // Each fragment must occur somewhere in the one message; their order and the wording between
    // them are left open.
    std::vector<std::string> mentions;
  };
  // Numbers fail at two stages. 1e999 does not fit a double, so the text is refused as invalid
  // JSON before any field is known. 1e300 fits a double but not a float, so that message can name
  // the field. The nested rows expect the outer file and object as well as the cause inside the
  // inner template.
  const Case cases[] = {
      {"Test/Unknown",
       R"({"name": "Bad", "children": [{"name": "Kid", "components": [{"type": "Nope"}]}]})",
       {"Unknown.json", "Bad/Kid", "unknown component type \"Nope\""}},
      {"Test/WrongType",
       R"({"name": "Bad", "components": [{"type": "Probe", "Count": "three"}]})",
       {"WrongType.json", "Bad", "Probe.Count", "whole number"}},
      {"Test/WrongSlot",
       R"({"name": "Bad", "components": [{"type": "Probe",
           "Slots": [{"Name": "a"}, {"Name": "b", "Weight": "x"}]}]})",
       {"WrongSlot.json", "Bad", "Probe.Slots[1].Weight"}},
      {"Test/NoTarget",
       R"({"name": "Bad", "children": [
           {"name": "Kid", "components": [{"type": "Probe", "Target": "Nowhere"}]}]})",
       {"NoTarget.json", "Bad/Kid", "Probe.Target", "Nowhere"}},
      {"Test/NoPeer",
       R"({"name": "Bad", "components": [{"type": "Probe", "Peer": "Kid"}],
           "children": [{"name": "Kid"}]})",
       {"NoPeer.json", "Bad", "Probe.Peer", "no component"}},
      {"Test/BadPose",
       R"({"name": "Bad", "children": [{"name": "Kid", "position": [1, 2]}]})",
       {"BadPose.json", "Bad/Kid", "position", "3 numbers"}},
      {"Test/Broken", R"({"name": "Bad", )", {"Broken.json", "not valid JSON"}},
      {"Test/Overflow",
       R"({"name": "Bad", "components": [{"type": "Probe", "Speed": 1e999}]})",
       {"Overflow.json", "not valid JSON", "1e999"}},
      {"Test/TooFast",
       R"({"name": "Bad", "components": [{"type": "Probe", "Speed": 1e300}]})",
       {"TooFast.json", "Bad", "Probe.Speed", "out of range"}},
      {"Test/FarOff",
       R"({"name": "Bad", "components": [{"type": "Probe", "Offset": {"x": 0, "y": -1e300, "z": 0}}]})",
       {"FarOff.json", "Bad", "Probe.Offset", "out of range"}},
      {"Test/Careless",
       R"({"name": "Bad", "components": [{"type": "Probe", "Careless": 12}]})",
       {"Careless.json", "Bad", "Probe.Careless", "type must be string"}},
      {"Test/Everywhere",
       R"({"name": "Bad", "children": [{"name": "Kid", "position": [1e300, 0, 0]}]})",
       {"Everywhere.json", "Bad/Kid", "position", "out of range"}},
      {"Test/NestingOverflow",
       R"({"name": "Outer", "children": [{"name": "Slot", "template": "Test/Overflow"}]})",
       {"NestingOverflow.json", "Outer/Slot", "Overflow.json", "not valid JSON"}},
      {"Test/Nesting",
       R"({"name": "Outer", "children": [{"name": "Slot", "template": "Test/WrongType"}]})",
       {"Nesting.json", "Outer/Slot", "WrongType.json", "Probe.Count"}},
      {"Test/NestingMissing",
       R"({"name": "Outer", "children": [{"name": "Slot", "template": "Test/Missing"}]})",
       {"NestingMissing.json", "Outer/Slot", "Test/Missing"}},
  };
  // All texts are stored before the first load, so a nested row can name a resource from another
  // row whatever their order.
  for (const Case& c : cases) PutResource(c.resource, c.text);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resource);
    // A fresh capture per row keeps the count of one line below limited to this load.
    LogCapture log;
    EXPECT_EQ(rt().objects().Instantiate(c.resource), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].first, LogLevel::Error);
    for (const std::string& mention : c.mentions)
      EXPECT_NE(log.Lines()[0].second.find(mention), std::string::npos)
          << log.Lines()[0].second << "\nlacks: " << mention;
  }
  LogCapture log;
  // Nothing was stored under this path, so the error can only name the file that was looked for.
  EXPECT_EQ(rt().objects().Instantiate("Test/Absent"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Absent.json"));
}

// The result tests as true when it holds a record and otherwise carries an error. The missing flag
// separates a file that is not there from one that is there but cannot be used.
TEST_F(ContentTest, RecordsLoadByTypeAndReportTheirProblems) {
  // Lives and the slot's Weight are left out on purpose; they must come back as their start values
  // 3 and 1.
  PutResource("Test/Tuning", R"({"type": "Tuning", "Gravity": 0.8, "Slots": [{"Name": "x"}]})");
  PutResource("Test/Stranger", R"({"type": "Other", "Gravity": 3.5})");
  PutResource("Test/Untyped", R"({"Gravity": 3.5})");
  PutResource("Test/BadLives", R"({"type": "Tuning", "Lives": 2.5})");
  PutResource("Test/BadSlot", R"({"type": "Tuning", "Slots": [{"Name": 4}]})");
  PutResource("Test/Garbled", R"({"type": "Tuning",)");
  PutResource("Test/Huge", R"({"type": "Tuning", "Gravity": 1e999})");
  PutResource("Test/Heavy", R"({"type": "Tuning", "Gravity": 1e300})");

  auto good = rt().resources().LoadRecord<Tuning>("Test/Tuning");
  ASSERT_TRUE(good) << good.message();
  EXPECT_FLOAT_EQ(good->gravity, 0.8f);
  EXPECT_EQ(good->lives, 3);
  ASSERT_EQ(good->slots.size(), 1u);
  EXPECT_EQ(good->slots[0].name, "x");
  // The same field declaration dumps it, in declaration order, floats in their shortest form.
  EXPECT_EQ(WriteRecord(*good).dump(),
            R"({"Gravity":0.8,"Lives":3,"Slots":[{"Name":"x","Weight":1}]})");

  auto missing = rt().resources().LoadRecord<Tuning>("Test/Nothing");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().missing);
  EXPECT_NE(missing.message().find("Nothing.json"), std::string::npos) << missing.message();

  struct Case {
    const char* resource;
    std::vector<std::string> mentions;
  };
  // Gravity 3.5 is a valid value, so the first two rows can fail on the type alone. Lives 2.5 is
  // refused rather than cut to 2.
  const Case cases[] = {
      {"Test/Stranger", {"Stranger.json", "not a Tuning record"}},
      {"Test/Untyped", {"Untyped.json", "not a Tuning record"}},
      {"Test/BadLives", {"BadLives.json", "Lives", "whole number"}},
      {"Test/BadSlot", {"BadSlot.json", "Slots[0].Name", "text"}},
      {"Test/Garbled", {"Garbled.json", "not valid JSON"}},
      {"Test/Huge", {"Huge.json", "not valid JSON", "1e999"}},
      {"Test/Heavy", {"Heavy.json", "Gravity", "out of range"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resource);
    auto load = rt().resources().LoadRecord<Tuning>(c.resource);
    ASSERT_FALSE(load);
    EXPECT_FALSE(load.error().missing);
    for (const std::string& mention : c.mentions)
      EXPECT_NE(load.message().find(mention), std::string::npos)
          << load.message() << "\nlacks: " << mention;
  }
}

}  // namespace
}  // namespace engine
