// The callable kept in place: small ones inside, large ones on the heap, all
// called, moved and emptied as std::function would be.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/InlineFunction.h"

namespace {
int Twice(int x) { return 2 * x; }

TEST(InlineFunction, CallsWhatItHoldsAndIsEmptyOtherwise) {
  InlineFunction<int(int)> empty;
  EXPECT_FALSE(empty);
  InlineFunction<int(int)> fromNull = nullptr;
  EXPECT_FALSE(fromNull);
  InlineFunction<int(int)> fromEmptyStd = std::function<int(int)>{};
  EXPECT_FALSE(fromEmptyStd);
  int (*none)(int) = nullptr;
  InlineFunction<int(int)> fromNullPointer = none;
  EXPECT_FALSE(fromNullPointer);
  // The empty source goes in as an object of another type, so the larger one has to test it for
  // emptiness instead of storing it as a callable.
  InlineFunction<int(int), 192> fromEmptySmaller = InlineFunction<int(int)>{};
  EXPECT_FALSE(fromEmptySmaller) << "an empty one inside a larger one is empty, not a call of nothing";

  InlineFunction<int(int)> pointer = &Twice;
  EXPECT_EQ(pointer(4), 8);
  int k = 5;  // not a constant: the lambda must hold it
  InlineFunction<int(int)> small = [k](int x) { return x + k; };
  EXPECT_EQ(small(1), 6);
  std::array<int, 64> big{};  // 256 bytes: on the heap
  big[63] = 7;
  // The capture copies the array, so big[63] must be set before this line; 3 * 7 gives 21.
  InlineFunction<int(int)> large = [big](int x) { return x * big[63]; };
  EXPECT_EQ(large(3), 21);
  InlineFunction<int(int)> fromStd = std::function<int(int)>([](int x) { return -x; });
  EXPECT_EQ(fromStd(2), -2);
  InlineFunction<int(int), 192> holdsSmaller = InlineFunction<int(int)>([k](int x) { return x * k; });
  EXPECT_EQ(holdsSmaller(3), 15);
  // A mutable lambda keeps its state between calls.
  InlineFunction<int()> counter = [n = 0]() mutable { return ++n; };
  // Returns 1, which is dropped; the next call returns 2 only if both calls work on the same
  // stored n.
  counter();
  EXPECT_EQ(counter(), 2);
}

TEST(InlineFunction, MovesAndDestroysWhatItHoldsOnce) {
  auto owned = std::make_shared<int>(3);
  // Both passes share owned, so each must bring the count back to 1 or the next pass starts from a
  // wrong number.
  for (bool large : {false, true}) {
    // All zeros: it makes the capture too big to sit inside, yet adds 0 to the result, so both
    // passes expect 3.
    std::array<char, 200> padding{};
    InlineFunction<int()> a;
    if (large)
      a = [owned, padding] { return *owned + padding[0]; };
    else
      a = [owned] { return *owned; };
    // One count is owned itself and one the captured copy; a leftover temporary would make it 3.
    EXPECT_EQ(owned.use_count(), 2);
    InlineFunction<int()> b = std::move(a);
    EXPECT_FALSE(a);
    EXPECT_EQ(b(), 3);
    EXPECT_EQ(owned.use_count(), 2) << "moved, not copied";
    InlineFunction<int()> c;
    c = std::move(b);
    EXPECT_EQ(c(), 3);
    // Assigning nullptr must destroy the held lambda now, not when c leaves scope, since the count
    // is read while c is still alive.
    c = nullptr;
    EXPECT_FALSE(c);
    EXPECT_EQ(owned.use_count(), 1) << "destroyed once";
  }
  {
    InlineFunction<std::string(const std::string&)> f = [](const std::string& s) { return s + "!"; };
    EXPECT_EQ(f("crane"), "crane!");
  }
}
}  // namespace
