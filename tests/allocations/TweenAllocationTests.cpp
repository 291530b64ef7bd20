// A tween with callbacks that capture a few references and values (a UI
// move, the claw's close with what to do after) is made, run and finished
// without a heap allocation once tweens like it have run.
#include <gtest/gtest.h>

#include <functional>

#include "bench/AllocationCount.h"
#include "platform/core/Core.h"
#include "platform/tween/Tween.h"

namespace {
TEST(TweenAllocationTest, CallbacksWithCapturesAllocateNothing) {
  Engine::Reset();
  SceneObject* owner = SceneObject::Create("panel");
  Ref<SceneObject> ref(owner);
  const Vector3 from{1, 2, 3}, to{4, 5, 6};
  float last = 0;
  int done = 0;
  auto round = [&] {
    // About the size of a UI move's captures (a reference and four vectors).
    Tweens::Value(owner, 0, 1, 0.1f)
        .setOnUpdate([ref, from, to, &last](float v) {
          if (ref.Get()) last = (from + (to - from) * v).x;
        })
        .setOnComplete([ref, from, to, &done] {
          if (ref.Get() && from.x < to.x) ++done;
        });
    Tweens::DelayedCall(owner, 0.05f, [ref, &done] { done += ref.Get() ? 10 : 0; });
    for (int i = 0; i < 10; ++i) Engine::Get().Frame(0.02f);
  };
  round();
  const long long made = AllocationsDuring([&] {
    for (int i = 0; i < 3; ++i) round();
  });
  EXPECT_EQ(made, 0);
  EXPECT_EQ(done, 4 * 11);
  EXPECT_FLOAT_EQ(last, 4.0f);
  Engine::Reset();
}
}  // namespace
