#pragma once
// An entrance of panel content: a single element's action or a whole
// sequence of them, so sequences can hold sequences.
#include "platform/core/InlineFunction.h"

// How an entrance releases whoever played it.
enum class UIActionType {
  Append = 0,  // when the entrance has finished
  Branch = 1,  // branchTime seconds after the start, while the entrance goes on
};

class IUIAnimation {
 public:
  virtual ~IUIAnimation() = default;
  // Starts the entrance; callback (may be empty) runs once, when the caller
  // may go on.
  virtual void PlayAction(InlineFunction<void()> callback) = 0;
};
