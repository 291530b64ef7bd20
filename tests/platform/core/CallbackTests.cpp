/*
 * Raises Callback and SceneEvent with listeners that write down their calls, then compares what
 * ran and in which order. Listeners come and go between raises and also during one, where the
 * rules are least obvious: a removal counts at once, while an addition waits for the next raise.
 */
#include <gtest/gtest.h>

#include "platform/core/Callback.h"

namespace {
struct Listener {
  std::vector<int>* out;
  int tag;
  // Tag 1 with value 5 gives 105, so an entry shows both who ran and with what.
  void On(int v) { out->push_back(tag * 100 + v); }
};
std::vector<int> freeCalls;
void FreeHandler(int v) { freeCalls.push_back(v); }
}  // namespace

TEST(Callback, IdentityAddTwiceRunsTwiceRemoveOnceRemovesOne) {
  std::vector<int> out;
  Listener a{&out, 1}, b{&out, 2};
  Callback<int> cb;
  cb.Invoke(5);  // no listener: nothing happens
  cb.Add(&a, &Listener::On);
  cb.Add(&a, &Listener::On);
  cb.Add(&b, &Listener::On);
  cb.Invoke(1);
  EXPECT_EQ(out, (std::vector<int>{101, 101, 201}));
  out.clear();
  cb.Remove(&a, &Listener::On);
  cb.Invoke(2);
  EXPECT_EQ(out, (std::vector<int>{102, 202}));
  out.clear();
  cb.Remove(&b, &Listener::On);
  cb.Remove(&b, &Listener::On);  // not there: harmless
  cb.Invoke(3);
  EXPECT_EQ(out, (std::vector<int>{103}));
  freeCalls.clear();
  cb.Add(&FreeHandler);
  cb = nullptr;  // set to empty: every listener gone
  cb.Invoke(4);
  EXPECT_EQ(out, (std::vector<int>{103}));
  EXPECT_TRUE(freeCalls.empty());
}

TEST(Callback, AddAndRemoveWhileRaisingIsSafe) {
  Callback<> cb;
  std::vector<std::string> calls;
  uint64_t second = 0;
  // Captures by reference, because the id in second is only known after this listener is added.
  cb.Add([&] {
    calls.push_back("first");
    cb.Remove(second);                                // removed before it runs: skipped
    cb.Add([&] { calls.push_back("added-later"); });  // waits for the next raise
  });
  second = cb.Add([&] { calls.push_back("second"); });
  cb.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  calls.clear();
  // This raise adds another added-later, which must not run yet, so the name appears once.
  cb.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added-later"}));
}

TEST(Callback, ListenerMayClearTheCallbackItIsCalledFrom) {
  Callback<int> cb;
  int calls = 0;
  // Clear drops the running listener as well as the one after it, so a single call is the total
  // over both raises.
  cb.Add([&](int) {
    ++calls;
    cb.Clear();
  });
  cb.Add([&](int) { ++calls; });
  cb.Invoke(0);
  cb.Invoke(0);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(cb.Empty());
}

TEST(SceneEvent, RaisesEveryCallInOrder) {
  SceneEvent e;
  std::string s;
  e.AddListener([&] { s += "a"; });
  e.AddListener([&] { s += "b"; });
  e.Invoke();
  EXPECT_EQ(s, "ab");
  e.RemoveAllListeners();
  e.Invoke();
  EXPECT_EQ(s, "ab");
}
