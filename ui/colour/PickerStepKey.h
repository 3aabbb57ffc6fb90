#pragma once
// The keys that step a picker pane's slider: a page or a single step either way.
enum class PickerStepKey { PageUp, PageDown, Up, Down, Other };
