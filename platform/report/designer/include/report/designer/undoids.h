// The ids of the undo steps that merge with the step before them
// (QUndoCommand::id), in one list: the designer and its Data tab share one
// undo stack, so two kinds of step must never take the same id.
#pragma once

namespace designer::undoid {

// A property written on the same objects again: the writes are one step.
inline constexpr int SetProperty = 1;
// A data view's window moved or resized in one drag.
inline constexpr int PlaceDataView = 0x6461;

}  // namespace designer::undoid
