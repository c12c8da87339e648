/*
 * Checks that click handlers bound in prefab JSON are resolved when the prefab is instantiated and
 * run when the button is clicked or its event invoked. Load parses a template and instantiates it
 * under the canvas, a simulated click reaches the button, and the bound calls change fields of a
 * Counter that the test then reads. Method names in templates resolve through UiHandlers, so the
 * fixture registers Counter's types and methods before anything is loaded. Listeners added from
 * code share the same event and must keep working when a template target is gone.
 */
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/object/type_registry.h"
#include "engine/scene/prefab.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace Engine;

namespace {

class Counter : public Behaviour {
 public:
  int hits = 0;
  int lastInt = 0;
  std::string lastText;
  void Hit() { ++hits; }
  // Adds up instead of overwriting, so a call that ran twice would show as 10 rather than 5.
  void Add(int32_t n) { lastInt += n; }
  void Say(std::string s) { lastText = std::move(s); }
};
// Adds nothing of its own. It exists so that a template can name a subclass while the handlers are
// registered for Counter only.
class LoudCounter : public Counter {};

class UiEventTest : public MillraceTest::UiFixture {
 protected:
  Canvas* canvas = nullptr;
  // Runs before each test, so within one process the same types and handlers are registered
  // repeatedly, and the registries have to accept that.
  void SetUp() override {
    UiFixture::SetUp();
    TypeRegistry::Get().Component<Counter>("Counter");
    TypeRegistry::Get().Component<LoudCounter, Counter>("LoudCounter");
    UiHandlers::Register<Counter>("Hit", &Counter::Hit);
    UiHandlers::Register<Counter>("Add", &Counter::Add);
    UiHandlers::Register<Counter>("Say", &Counter::Say);
    canvas = MakeCanvas();
  }
  // The file name passed here is only a label, but the error test searches for it in the log. A
  // binding that cannot be resolved shows up as a null result from Instantiate.
  GameObject* Load(const std::string& json) {
    auto prefab = Prefab::FromJson(Json::parse(json), "buttons.json");
    return Instantiate(*prefab, canvas->transform());
  }
};

// The bindings cover both kinds of target: "counter" is a component id, while "panel" is a game
// object whose components are searched for the method. The id "hide" is declared after the button
// that refers to it, so references can be resolved only once the whole tree is known.
constexpr const char* BUTTON_TEMPLATE = R"({"type": "Prefab", "root": {
  "name": "Panel", "id": "panel", "transform": {"type": "RectTransform", "sizeDelta": [300, 300]},
  "components": [{"type": "LoudCounter", "id": "counter"}],
  "children": [
    {"name": "Go", "transform": {"type": "RectTransform", "sizeDelta": [200, 80]},
     "components": [{"type": "Image"},
                    {"type": "Button", "onClick": [
                        {"target": {"ref": "counter"}, "method": "Hit"},
                        {"target": {"ref": "panel"}, "method": "Add", "int": 5},
                        {"target": {"ref": "panel"}, "method": "Say", "string": "done"},
                        {"target": {"ref": "hide"}, "method": "SetActive", "bool": false}]}]},
    {"name": "Hide", "id": "hide", "transform": {"type": "RectTransform"}}]}})";

TEST_F(UiEventTest, TemplateBoundCallsRunOnClickInOrder) {
  GameObject* panel = Load(BUTTON_TEMPLATE);
  ASSERT_NE(panel, nullptr);
  auto* counter = panel->GetComponent<Counter>();
  GameObject* hide = panel->transform()->Find("Hide")->gameObject();
  Click(Centre());
  EXPECT_EQ(counter->hits, 1) << "a method registered for the base type serves the subclass";
  EXPECT_EQ(counter->lastInt, 5) << "a game object target finds the component with the method";
  EXPECT_EQ(counter->lastText, "done");
  EXPECT_FALSE(hide->activeSelf());

  // Each copy's calls point into that copy.
  GameObject* second = Load(BUTTON_TEMPLATE);
  // Moves the copy up by its own height of 300, so the buttons do not overlap: the first covers y
  // 440 to 520 and the second 740 to 820. The click at (270, 780) can therefore reach only the
  // second.
  second->transform()->SetLocalPosition({0, 300, 0});
  Click(Centre({0, 300}));
  EXPECT_EQ(second->GetComponent<Counter>()->hits, 1);
  EXPECT_EQ(counter->hits, 1);
}

TEST_F(UiEventTest, BadBindingsFailTheTemplateWithAMessageNamingThem) {
  // Each row breaks one rule of a binding. In the second row the method exists but takes an int,
  // which shows that handlers are looked up by argument type as well as by name.
  struct Case {
    const char* call;
    const char* expect;
  } cases[] = {
      {R"({"target": {"ref": "panel"}, "method": "Missing"})", "no handler 'Missing'"},
      {R"({"target": {"ref": "panel"}, "method": "Add"})", "no handler 'Add' taking no argument"},
      {R"({"target": {"ref": "panel"}, "method": "Hit", "int": 1, "bool": true})", "at most one argument"},
      {R"({"target": {"ref": "nowhere"}, "method": "Hit"})", "unknown id 'nowhere'"},
      {R"({"method": "Hit"})", "needs a \"target\""},
      {R"({"target": {"ref": "panel"}, "method": "Hit", "number": 2})", "unknown or mistyped key 'number'"},
  };
  for (const Case& c : cases) {
    std::string json = std::string(R"({"type": "Prefab", "root": {"name": "Panel", "id": "panel",
        "transform": {"type": "RectTransform"}, "components": [{"type": "Counter"},
        {"type": "Button", "onClick": [)") + c.call + "]}]}}";
    std::string log;
    Log::SetCapture(&log);
    GameObject* go = Load(json);
    // The logger was given a pointer to a string local to this iteration, so capture has to end
    // before the string goes out of scope.
    Log::SetCapture(nullptr);
    EXPECT_EQ(go, nullptr) << c.call;
    EXPECT_NE(log.find("buttons.json"), std::string::npos) << log;
    EXPECT_NE(log.find("onClick"), std::string::npos) << log;
    EXPECT_NE(log.find(c.expect), std::string::npos) << log;
  }
}

TEST_F(UiEventTest, CodeListenersAndGoneTargets) {
  GameObject* panel = Load(BUTTON_TEMPLATE);
  auto* button = panel->GetComponentInChildren<Button>();
  int plain = 0;
  button->onClick().AddListener([&plain] { ++plain; });
  struct Owner {
    int n = 0;
    void On() { ++n; }
  } owner;
  // Ties the callable to an owner and keeps the handle, because RemoveListener needs the same
  // listener back. The lambda added above has no handle here and stays attached.
  auto d = UiEvent::Listener::FromCallable(&owner, [&owner] { owner.On(); });
  button->onClick().AddListener(d);
  // Leaves the Hit, Add and Say bindings without a component to call. Invoke has to pass over them
  // and still reach the listeners added after them.
  DestroyImmediate(panel->GetComponent<Counter>());
  button->onClick().Invoke();
  EXPECT_EQ(plain, 1);
  EXPECT_EQ(owner.n, 1);
  button->onClick().RemoveListener(d);
  button->onClick().Invoke();
  EXPECT_EQ(owner.n, 1);
  EXPECT_EQ(plain, 2);
}

}  // namespace
