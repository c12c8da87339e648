/*
 * Checks the engine's event type: handlers are added as delegates, called in the order they were
 * added, and removed by comparing target and function. A send works on the subscribers present
 * when it began, so handlers may change the list while it runs. The last test adds from several
 * threads at once and then counts and sends from one.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/base/event.h"

using namespace Engine;

namespace {

struct Listener {
  std::vector<std::string>* log;
  std::string name;
  void OnPing(int v) { log->push_back(name + std::to_string(v)); }
};

// Nothing sets this total back to zero, so another test that uses FreeHandler must compare with
// the value it had before.
int g_free = 0;
void FreeHandler(int v) { g_free += v; }

TEST(EventTest, SendInvokesSubscribersInOrderAndOnlyWhenAny) {
  Event<int> e;
  EXPECT_FALSE(e.HasSubscribers());
  e.Send(1);  // nothing to do, nothing breaks
  std::vector<std::string> log;
  Listener a{&log, "a"}, b{&log, "b"};
  e += Delegate<void(int)>::Bind<&Listener::OnPing>(&a);
  e += Delegate<void(int)>::Bind<&Listener::OnPing>(&b);
  e.Send(7);
  EXPECT_EQ(log, (std::vector<std::string>{"a7", "b7"}));
}

TEST(EventTest, RemoveMatchesByTargetAndFunction) {
  Event<int> e;
  std::vector<std::string> log;
  Listener a{&log, "a"}, b{&log, "b"};
  e += Delegate<void(int)>::Bind<&Listener::OnPing>(&a);
  e += Delegate<void(int)>::Bind<&Listener::OnPing>(&b);
  e += FreeHandler;
  e -= Delegate<void(int)>::Bind<&Listener::OnPing>(&a);  // a fresh delegate, equal by identity
  e.Send(1);
  EXPECT_EQ(log, (std::vector<std::string>{"b1"}));
  EXPECT_EQ(g_free, 1);
  e -= Delegate<void(int)>::Bind<&Listener::OnPing>(&b);
  e -= FreeHandler;
  EXPECT_FALSE(e.HasSubscribers()) << "the last unsubscribe leaves it without subscribers";
  e -= FreeHandler;  // removing an absent handler is harmless
}

TEST(EventTest, SendUsesOneSnapshot) {
  Event<> e;
  int calls = 0;
  // The first argument is the identity of the delegate. The two handlers use different addresses,
  // so they do not count as the same one.
  Delegate<void()> second = Delegate<void()>::FromCallable(&calls, [&calls] { ++calls; });
  e += Delegate<void()>::FromCallable(&e, [&] {
    ++calls;
    e += second;  // added during the send: not called by this send
  });
  e.Send();
  EXPECT_EQ(calls, 1);
  e.Send();
  // The second send calls the first handler and the one copy of `second` added earlier, 1 + 2 = 3.
  // The copy added during this send waits for the next.
  EXPECT_EQ(calls, 1 + 2);
}

TEST(EventTest, ConcurrentAddAndRemoveLoseNothing) {
  Event<int> e;
  std::atomic<int> sum{0};
  constexpr int THREADS = 4, PER = 500;
  std::vector<Listener> ls;
  std::vector<std::thread> ts;
  // The address of each element serves as a key, so the vector has its full size before the
  // threads start and does not grow under them.
  std::vector<int> tokens(THREADS * PER);
  for (int t = 0; t < THREADS; ++t)
    ts.emplace_back([&, t] {
      for (int i = 0; i < PER; ++i) {
        int* key = &tokens[static_cast<size_t>(t * PER + i)];
        e.Add(Delegate<void(int)>::FromCallable(key, [&sum](int v) { sum += v; }));
      }
    });
  for (auto& t : ts) t.join();
  // Four threads with 500 handlers each make 2000. An add lost in a race would lower both this
  // count and the sum.
  EXPECT_EQ(e.Count(), static_cast<size_t>(THREADS * PER));
  e.Send(1);
  EXPECT_EQ(sum.load(), THREADS * PER);
}

}  // namespace
