/*
 * Runs small scenes frame by frame and checks which callbacks fire, in what order, and what
 * happens when an object is switched off, destroyed or throws. The lifecycle tests let probes
 * write callback names into one shared log, cleared between phases so that a comparison covers
 * just the last action. The fault tests capture the engine's log text in a string and search it.
 * Step runs whole frames and Simulate runs seconds, both at the rate last set by UseFrameRate or
 * ResetEngine.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/base/log.h"
#include "engine/object/routine.h"
#include "engine/object/world.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;
using MillraceTest::CallLog;

namespace {

// Shared by all probes and outlives each test, so SetUp has to empty it.
CallLog g_log;

// tagName has to be set before the first callback, otherwise the entry reads ".Awake" with no
// owner.
class Probe : public Behaviour {
 public:
  std::string tagName;
  void Awake() override { g_log.Add(tagName + ".Awake"); }
  void OnEnable() override { g_log.Add(tagName + ".OnEnable"); }
  void Start() override { g_log.Add(tagName + ".Start"); }
  void FixedUpdate() override { g_log.Add(tagName + ".FixedUpdate"); }
  void Update() override { g_log.Add(tagName + ".Update"); }
  void LateUpdate() override { g_log.Add(tagName + ".LateUpdate"); }
  void OnDisable() override { g_log.Add(tagName + ".OnDisable"); }
  void OnDestroy() override { g_log.Add(tagName + ".OnDestroy"); }
};

// Deactivates the object before adding the component, because on an active object Awake would run
// inside AddComponent, before tagName is set. The caller activates the object when it wants the
// callbacks.
Probe* MakeProbe(const std::string& name, Transform* parent = nullptr) {
  GameObject* go = GameObject::Create(name, parent);
  go->SetActive(false);
  auto* p = go->AddComponent<Probe>();
  p->tagName = name;
  return p;
}

class LifecycleTest : public MillraceTest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    g_log.Clear();
  }
};

TEST_F(LifecycleTest, SmallSceneRunsCallbacksInOrder) {
  Probe* parent = MakeProbe("p");
  Probe* child = MakeProbe("c", parent->transform());
  child->gameObject()->SetActive(true);
  EXPECT_TRUE(g_log.entries.empty()) << "nothing wakes under an inactive parent";

  parent->gameObject()->SetActive(true);
  // Each object finishes Awake and OnEnable before its child begins. The child's earlier
  // SetActive(true) took effect only now that its parent is active.
  EXPECT_EQ(g_log.entries, (std::vector<std::string>{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
  g_log.Clear();

  UseFrameRate(50.0);  // one fixed step of 0.02 s per frame
  Step();
  // Start comes in the first frame, ahead of the fixed step, and each phase covers both objects
  // before the next phase begins.
  EXPECT_EQ(g_log.entries, (std::vector<std::string>{"p.Start", "c.Start", "p.FixedUpdate", "c.FixedUpdate", "p.Update",
                                                     "c.Update", "p.LateUpdate", "c.LateUpdate"}));
  g_log.Clear();

  parent->gameObject()->SetActive(false);
  // Switching off goes from child to parent, the reverse of switching on.
  EXPECT_EQ(g_log.entries, (std::vector<std::string>{"c.OnDisable", "p.OnDisable"}));
  g_log.Clear();

  parent->gameObject()->SetActive(true);
  EXPECT_EQ(g_log.entries, (std::vector<std::string>{"p.OnEnable", "c.OnEnable"})) << "Awake runs once";
  g_log.Clear();

  Destroy(parent->gameObject());
  EXPECT_TRUE(g_log.entries.empty()) << "destruction is deferred to the end of the frame";
  Step();
  auto& e = g_log.entries;
  // The frame still runs its update callbacks before the objects go, so only the last four entries
  // are compared. The assertion has to stop the test on a shorter log, where end() - 4 would be
  // invalid.
  ASSERT_GE(e.size(), 4u);
  // Destruction finishes the child, OnDisable and then OnDestroy, before it touches the parent.
  EXPECT_EQ(std::vector<std::string>(e.end() - 4, e.end()),
            (std::vector<std::string>{"c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"}));
}

TEST_F(LifecycleTest, RefTurnsFalseOnceDestroyed) {
  Probe* p = MakeProbe("a");
  p->gameObject()->SetActive(true);
  // Both references are taken before the destruction; after the Step the raw pointer p dangles and
  // must not be used.
  Ref<Probe> ref(p);
  Ref<GameObject> goRef(p->gameObject());
  Destroy(p->gameObject());
  EXPECT_TRUE(ref) << "alive until the end of the frame";
  Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(goRef);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_TRUE(ref == nullptr);
}

TEST_F(LifecycleTest, DestroyImmediateActsAtOnceAndSurvivesSelfDestruction) {
  struct SelfDestroyer : Behaviour {
    // The object goes away while its own Update is still on the call stack, so the frame loop must
    // not touch the behaviour after the call returns.
    void Update() override { DestroyImmediate(gameObject()); }
  };
  GameObject* go = GameObject::Create("x");
  auto* s = go->AddComponent<SelfDestroyer>();
  Ref<SelfDestroyer> ref(s);
  Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(World::Get().Find("x"), nullptr);
}

TEST_F(LifecycleTest, DisabledBehaviourAwakesButDoesNotEnableOrStart) {
  GameObject* go = GameObject::Create("d");
  go->SetActive(false);
  auto* p = go->AddComponent<Probe>();
  p->tagName = "d";
  // Disabled while the object is inactive, so activation finds a behaviour that may wake but not
  // enable.
  p->SetEnabled(false);
  go->SetActive(true);
  Step();
  // A whole frame has passed as well, so this also shows that neither Start nor the update
  // callbacks reach a disabled behaviour.
  EXPECT_EQ(g_log.entries, (std::vector<std::string>{"d.Awake"}));
  g_log.Clear();
  p->SetEnabled(true);
  Step();
  // Guards the two index accesses below. Later entries, such as the first Update, are left out of
  // the comparison.
  ASSERT_GE(g_log.entries.size(), 2u);
  EXPECT_EQ(g_log.entries[0], "d.OnEnable");
  EXPECT_EQ(g_log.entries[1], "d.Start");
}

TEST_F(LifecycleTest, FixedStepsFollowTheScaledClock) {
  struct Counter : Behaviour {
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
  };
  auto* c = GameObject::Create("c")->AddComponent<Counter>();
  UseFrameRate(60.0);
  Simulate(1.0);
  // 1 s / 0.02 s gives 50 steps. A frame of 1/60 s is no multiple of the step, so a remainder may
  // shift the count by one.
  EXPECT_NEAR(c->fixed, 50, 1);
  c->fixed = 0;
  Time::SetTimeScale(0.5f);
  Simulate(1.0);
  // Half speed turns 1 s into 0.5 s of scaled time: 0.5 / 0.02 = 25.
  EXPECT_NEAR(c->fixed, 25, 1);
  c->fixed = 0;
  Time::SetTimeScale(0.0f);
  Simulate(1.0);
  EXPECT_EQ(c->fixed, 0);
  // A slow frame is capped: at most maximumDeltaTime of fixed steps in one frame.
  Time::SetTimeScale(1.0f);
  UseFrameRate(1.0);
  // This first slow frame is kept out of the count; the counter is cleared after it and only the
  // next one is measured.
  Step();
  c->fixed = 0;
  Step();
  // The extra one allows for a remainder carried over from the frame before. Uncapped, a 1 s frame
  // would call for 50 steps.
  EXPECT_LE(c->fixed, static_cast<int>(Time::maximumDeltaTime() / 0.02f) + 1);
}

TEST_F(LifecycleTest, PausedOrUnfocusedTheScaledClockStandsUntilBothAreBack) {
  struct Ticker : Behaviour {
    int fixed = 0, updates = 0;
    bool scaledFired = false, realFired = false;
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++updates; }
  };
  // leave suspends the application and back undoes it. The third case needs both signals undone.
  struct Case {
    const char* name;
    std::function<void(Application&)> leave, back;
  };
  const Case cases[] = {
      {"focus", [](Application& a) { a.SendFocus(false); }, [](Application& a) { a.SendFocus(true); }},
      {"pause", [](Application& a) { a.SendPause(true); }, [](Application& a) { a.SendPause(false); }},
      {"pause and focus, back in the other order",
       [](Application& a) { a.SendPause(true); a.SendFocus(false); },
       [](Application& a) { a.SendPause(false); a.SendFocus(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEngine(60.0);
    Application& app = Application::Get();
    auto* t = GameObject::Create("t")->AddComponent<Ticker>();
    // The ticker is passed as an argument because a coroutine copies its parameters into its own
    // frame. A capture would live in the temporary lambda, which is gone before the routine
    // resumes.
    t->StartCoroutine([](Ticker* self) -> Routine {
      co_await WaitForSeconds(0.5f);
      self->scaledFired = true;
    }(t));
    t->StartCoroutine([](Ticker* self) -> Routine {
      co_await WaitForSecondsRealtime(0.5f);
      self->realFired = true;
    }(t));
    // Both waits of 0.5 s are now half done, with 0.25 s left on each.
    Simulate(0.25);
    c.leave(app);
    EXPECT_TRUE(Application::isSuspended());
    const double scaledAt = Time::time();
    const int fixedAt = t->fixed, updatesAt = t->updates;
    // 1 s on the wall clock is more than the 0.25 s the real-time wait still needs, while the
    // scaled wait must not advance at all.
    Simulate(1.0);
    EXPECT_DOUBLE_EQ(Time::time(), scaledAt) << "scaled time went on";
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_EQ(t->fixed, fixedAt) << "fixed steps ran while suspended";
    EXPECT_FALSE(t->scaledFired);
    EXPECT_TRUE(t->realFired) << "a real-time wait ends on the wall clock";
    EXPECT_GT(t->updates, updatesAt) << "frames still run, so the return is noticed";
    EXPECT_EQ(Time::timeScale(), 1.0f) << "the game's own time scale is left alone";
    c.back(app);
    EXPECT_FALSE(Application::isSuspended());
    // 0.25 s before the break plus 0.3 s now makes 0.55 s, just past the 0.5 s wait. Had the wait
    // started over, 0.3 s would not be enough.
    Simulate(0.3);
    EXPECT_TRUE(t->scaledFired) << "the scaled wait resumes where it stood";
    EXPECT_NEAR(Time::time(), scaledAt + 0.3, 1e-6);
    // 0.3 s / 0.02 s = 15 further steps; the suspended second is not made up for.
    EXPECT_NEAR(t->fixed, fixedAt + 15, 1);
  }
}

TEST_F(LifecycleTest, ComponentQueries) {
  GameObject* root = GameObject::Create("root");
  GameObject* a = GameObject::Create("a", root->transform());
  GameObject* b = GameObject::Create("b", a->transform());
  auto* pb = b->AddComponent<Probe>();
  EXPECT_EQ(root->GetComponentInChildren<Probe>(), pb);
  // The search upwards starts at the object itself, so it yields b's own transform and not a's.
  EXPECT_EQ(pb->GetComponentInParent<Transform>(), b->transform());
  // Only a is switched off, yet b counts as inactive too, because the queries go by the state of
  // the whole chain of parents.
  a->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Probe>(true), pb);
  EXPECT_EQ(World::Get().FindObjectOfType<Probe>(), nullptr);
  EXPECT_EQ(World::Get().FindObjectOfType<Probe>(true), pb);
  // The path is relative to root and is followed even though a is inactive.
  EXPECT_EQ(root->transform()->Find("a/b"), b->transform());
}

TEST_F(LifecycleTest, TransformHierarchyKeepsWorldPose) {
  GameObject* p = GameObject::Create("p");
  p->transform()->SetPosition({10, 0, 0});
  p->transform()->SetRotation(Quaternion::Euler(0, 0, 90));
  p->transform()->SetLocalScale({2, 2, 2});
  GameObject* c = GameObject::Create("c");
  c->transform()->SetPosition({10, 2, 0});
  c->transform()->SetParent(p->transform(), true);
  EXPECT_TRUE(c->transform()->position() == Vector3(10, 2, 0));
  EXPECT_TRUE(c->transform()->localPosition() == Vector3(1, 0, 0));  // (0,2) rotated back by 90 and halved
  // With false the local values are kept, so the local (1, 0, 0) becomes the world position once
  // there is no parent.
  c->transform()->SetParent(nullptr, false);
  EXPECT_TRUE(c->transform()->position() == Vector3(1, 0, 0));
  GameObject* c2 = GameObject::Create("c2", p->transform());
  c->transform()->SetParent(p->transform());
  // c2 is already child 0, so a newly attached child goes to the end, at index 1.
  EXPECT_EQ(c->transform()->GetSiblingIndex(), 1);
  c->transform()->SetAsFirstSibling();
  EXPECT_EQ(p->transform()->GetChild(0), c->transform());
  EXPECT_EQ(c2->transform()->GetSiblingIndex(), 1);
}

}  // namespace

namespace {

// Throws from the callback named in `s_failIn`, once it is reached.
class Faulty : public Behaviour {
 public:
  // Static so that a test can set it before the component exists, since Awake may run inside
  // AddComponent.
  static inline std::string s_failIn;
  int updates = 0;
  void Throw(const char* where) {
    if (s_failIn == where) throw std::runtime_error(std::string("broken in ") + where);
  }
  void Awake() override { Throw("Awake"); }
  void Start() override { Throw("Start"); }
  void FixedUpdate() override { Throw("FixedUpdate"); }
  void Update() override {
    // Counted before the throw, so the failing call itself is included.
    ++updates;
    Throw("Update");
  }
  void LateUpdate() override { Throw("LateUpdate"); }
  void OnApplicationPause(bool) override { Throw("OnApplicationPause"); }
};

class Counter : public Behaviour {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

// Waits a frame first, so the exception comes when the routine is resumed and not at its start.
Routine FailLater() {
  co_await WaitForNextFrame{};
  throw std::runtime_error("broken in a routine");
}

class BehaviourFaultTest : public MillraceTest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Log::SetCapture(&m_log);
  }
  void TearDown() override {
    // Withdraws the pointer before the fixture, and m_log with it, is destroyed.
    Log::SetCapture(nullptr);
    EngineFixture::TearDown();
  }
  std::string m_log;
};

TEST_F(BehaviourFaultTest, AFailingCallbackDisablesOnlyThatBehaviour) {
  for (const char* where : {"Awake", "Start", "FixedUpdate", "Update", "LateUpdate", "OnApplicationPause", "routine"}) {
    SCOPED_TRACE(where);
    ResetEngine(50.0);
    World::Get().Reset();
    m_log.clear();
    GameObject* go = GameObject::Create("Mill7", nullptr);
    Faulty::s_failIn = where;
    auto* faulty = go->AddComponent<Faulty>();
    auto* bystander = go->AddComponent<Counter>();
    // "routine" matches none of the callback names, so in this case the coroutine is the sole
    // source of the failure.
    if (std::string(where) == "routine") faulty->StartCoroutine(FailLater());
    Step(2);
    if (std::string(where) == "OnApplicationPause") Application::Get().SendPause(true);
    Step(3);
    EXPECT_FALSE(faulty->enabled());
    EXPECT_TRUE(bystander->enabled());
    // 2 + 3 frames; in the pause case the last three run while paused and still call Update.
    EXPECT_EQ(bystander->updates, 5) << "the rest of the game goes on";
    EXPECT_NE(m_log.find("object 'Mill7'"), std::string::npos) << m_log;
    EXPECT_NE(m_log.find("Faulty"), std::string::npos) << m_log;
    EXPECT_NE(m_log.find("broken in"), std::string::npos) << m_log;
    // Searches again from just behind the first "failed"; npos means there is no second report.
    EXPECT_EQ(m_log.find("failed", m_log.find("failed") + 1), std::string::npos) << "reported once: " << m_log;
    int updatesAfter = faulty->updates;
    Step(2);
    EXPECT_EQ(faulty->updates, updatesAfter) << "a disabled behaviour is not updated";
  }
}

// An engine system or a notification handler that throws is reported and the frame goes on.
class ThrowingSystem : public EngineSystem {
 public:
  int frames = 0;
  void AfterUpdate() override {
    ++frames;
    throw std::runtime_error("system broke");
  }
};

TEST_F(BehaviourFaultTest, TheFrameLoopSurvivesAThrowingSystemOrHandler) {
  // Lives on the stack while the application holds its address, so RemoveSystem must run before
  // the test returns. The checks in between are EXPECTs, which do not return early.
  ThrowingSystem system;
  Application::Get().AddSystem(&system);
  Application::Get().pauseChanged.Add(Delegate<void(bool)>::FromCallable(this, [](bool) { throw std::runtime_error("handler broke"); }));
  auto* counter = GameObject::Create("Counter", nullptr)->AddComponent<Counter>();
  Step(3);
  Application::Get().SendPause(true);
  Step(1);
  // 3 + 1 frames: throwing does not get the system dropped from the loop.
  EXPECT_EQ(system.frames, 4);
  EXPECT_EQ(counter->updates, 4);
  EXPECT_NE(m_log.find("frame loop: a system's update failed: system broke"), std::string::npos) << m_log;
  EXPECT_NE(m_log.find("frame loop: a pause handler failed: handler broke"), std::string::npos) << m_log;
  Application::Get().RemoveSystem(&system);
}

TEST_F(BehaviourFaultTest, AFailureRepeatedEachFrameIsToldOnceAndCountedAtTheEnd) {
  ThrowingSystem system;
  Application::Get().AddSystem(&system);
  Step(37);
  Application::Get().RemoveSystem(&system);
  const std::string failure = "frame loop: a system's update failed: system broke";
  auto count = [this](const std::string& part) {
    size_t n = 0;
    for (size_t at = m_log.find(part); at != std::string::npos; at = m_log.find(part, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(failure), 1u) << m_log;
  Application::Quit();
  // The frame after Quit is where the total gets written.
  Application::Get().RunFrame();
  // The closing line repeats the failure text, so the plain search finds two: the first report and
  // the total.
  EXPECT_EQ(count(failure), 2u) << m_log;
  EXPECT_EQ(count(failure + " (37 times in all)"), 1u) << m_log;
}

}  // namespace

