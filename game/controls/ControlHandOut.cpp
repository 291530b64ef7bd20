/*
 * Holds the single shared reference to the controls' owner, read through Live.
 */
#include "game/controls/ControlHandOut.h"

#include "game/flow/Live.h"

Ref<ControlHandOut> ControlHandOut::current_;

ControlHandOut* ControlHandOut::Current() { return Live(current_); }

void ControlHandOut::SetCurrent(ControlHandOut* handOut) { current_ = handOut; }
