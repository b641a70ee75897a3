#include "settings/settings_file_rules.h"

#include <gtest/gtest.h>

namespace gyrandel {
namespace {

// Plays start-up's read loop against a file that fails the same way every time: the outcome it
// ends with, how many attempts it made and how long it waited in all.
struct ReadRun {
  SettingsReadOutcome outcome;
  int attempts;
  unsigned waitedMs;
};

ReadRun RunAgainst(SettingsReadFailure failure) {
  ReadRun run{SettingsReadOutcome::Read, 0, 0};
  for (int failed = 1; failed <= 1000; ++failed) {
    run.attempts = failed;
    const SettingsReadStep step = AfterFailedRead(failure, failed);
    if (!step.tryAgain) {
      run.outcome = step.outcome;
      return run;
    }
    run.waitedMs += step.waitMs;
  }
  return run;  // never gave up: outcome stays Read, which the test rejects
}

TEST(AfterFailedRead, OnlyABusyFileIsTriedAgainAndForAboutASecond) {
  struct Case {
    SettingsReadFailure failure;
    SettingsReadOutcome outcome;
    int attempts;
  };
  const Case cases[] = {
      {SettingsReadFailure::NotFound, SettingsReadOutcome::Missing, 1},
      {SettingsReadFailure::Other, SettingsReadOutcome::Unreadable, 1},
      {SettingsReadFailure::Busy, SettingsReadOutcome::Unreadable, kSettingsReadAttempts},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.failure));
    const ReadRun run = RunAgainst(c.failure);
    EXPECT_EQ(run.outcome, c.outcome);
    EXPECT_EQ(run.attempts, c.attempts);
  }
  const unsigned waited = RunAgainst(SettingsReadFailure::Busy).waitedMs;
  EXPECT_GE(waited, 800u);
  EXPECT_LE(waited, 1500u);
  EXPECT_EQ(RunAgainst(SettingsReadFailure::NotFound).waitedMs, 0u)
      << "a missing file is no reason to wait";
}

// A file that was busy at first and then could not be opened for another reason, or vanished,
// ends with what that later failure says.
TEST(AfterFailedRead, ALaterFailureDecidesOnItsOwn) {
  ASSERT_TRUE(AfterFailedRead(SettingsReadFailure::Busy, 1).tryAgain);
  EXPECT_EQ(AfterFailedRead(SettingsReadFailure::NotFound, 2).outcome, SettingsReadOutcome::Missing);
  EXPECT_FALSE(AfterFailedRead(SettingsReadFailure::NotFound, 2).tryAgain);
  EXPECT_EQ(AfterFailedRead(SettingsReadFailure::Other, 2).outcome, SettingsReadOutcome::Unreadable);
  EXPECT_FALSE(AfterFailedRead(SettingsReadFailure::Other, 2).tryAgain);
}

// Only a file that was there but unreadable is protected, and only until a save has replaced it;
// a save that failed or was declined leaves the question standing (nothing calls Saved then).
TEST(ReplaceQuestion, StandsFromAnUnreadableStartUntilASaveSucceeds) {
  struct Case {
    SettingsReadOutcome atStart;
    bool ask;
  };
  const Case cases[] = {{SettingsReadOutcome::Missing, false},
                        {SettingsReadOutcome::Read, false},
                        {SettingsReadOutcome::Unreadable, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.atStart));
    ReplaceQuestion question;
    EXPECT_FALSE(question.MustAsk()) << "before start-up";
    question.Started(c.atStart);
    EXPECT_EQ(question.MustAsk(), c.ask);
    question.Saved();
    EXPECT_FALSE(question.MustAsk());
  }
}

}  // namespace
}  // namespace gyrandel
