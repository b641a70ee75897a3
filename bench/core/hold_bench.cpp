// Cost of one rotation tick with the pause while the computer is in use off and on: the tick
// refreshes the list (inventory pass and merge) and brings the next window forward; with the
// pause on it also reads the last input and marks its own switch, whose input (as under a
// pointer at rest) it then takes for its own.
#include <benchmark/benchmark.h>

#include <string>

#include "core/checkable_list.h"
#include "core/inventory.h"
#include "core/rotation_list.h"
#include "core/rotation_step.h"
#include "core/use_hold.h"
#include "tests/fakes/fake_desktop.h"
#include "tests/fakes/fake_rotation.h"

namespace gyrandel {
namespace {

constexpr WindowHandle kMain = 1;
constexpr WindowHandle kIdle = 2;

// range(0) windows; range(1) 1: the pause while in use is on.
void BM_Tick(benchmark::State& state) {
  fakes::FakeDesktop desktop;
  desktop.idleNotice = kIdle;
  desktop.recordsOwnInput = true;
  desktop.Add({kMain, "TMainForm", "Gyrandel"});
  for (int i = 0; i < state.range(0); ++i)
    desktop.Add({static_cast<WindowHandle>(100000 + 4 * i), "Notepad",
                 "Document " + std::to_string(i) + " - Editor"});
  InventoryInputs inputs;
  inputs.mainWindow = kMain;
  WindowInventory inventory;
  InMemoryCheckableList list;
  fakes::FakeRotationHost host;
  host.onRefresh = [&] {
    inventory.Take(desktop, inputs);
    MergeWindowLines(inventory.WindowLines(), list, true);
  };
  fakes::FakeIdleNotice idle(kIdle);
  UseHold hold(desktop);
  hold.SetResumeSeconds(state.range(1) != 0 ? 30 : 0);
  OwnInputMarking marked(desktop, hold);
  RotationStep step(marked, list, host, idle, &hold);
  for (auto _ : state) {
    desktop.tickCount += 1000;
    desktop.calls.clear();
    benchmark::DoNotOptimize(step.TimerExpire().window);
  }
  if (step.Held()) state.SkipWithError("the rotation was held");
}

// What the pause adds to a tick by itself: the use check and the marks around one switch of ours.
void BM_UseCheckAndOwnSwitch(benchmark::State& state) {
  fakes::FakeDesktop desktop;
  desktop.recordsOwnInput = true;
  desktop.Add({100, "Notepad", "Document"});
  UseHold hold(desktop);
  hold.SetResumeSeconds(30);
  OwnInputMarking marked(desktop, hold);
  for (auto _ : state) {
    desktop.tickCount += 1000;
    desktop.calls.clear();
    benchmark::DoNotOptimize(hold.UsedSinceSwitch());
    benchmark::DoNotOptimize(marked.SetForegroundWindow(100));
    hold.Switched();
  }
  if (hold.UsedSinceSwitch()) state.SkipWithError("our own switch was taken for use");
}

BENCHMARK(BM_Tick)->ArgsProduct({{100, 1000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UseCheckAndOwnSwitch)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace gyrandel
