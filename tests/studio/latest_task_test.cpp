/*
 * Tests LatestTask, which runs each job off the owner's thread and hands the Finish callback the
 * job returns back to the owner's thread. Starts made while a job runs collapse, so only the last
 * one runs next. A result that is replaced before it is delivered is dropped. running() stays true
 * until every result has been delivered or dropped.
 */
#include "studio/latest_task.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace studio {
namespace {

TEST(LatestTask, RequestsMadeDuringARunCollapseToTheLastOne) {
  LatestTask task;
  std::atomic<bool> release{false};
  std::vector<int> ran;       // on the worker, one at a time
  std::vector<int> finished;  // on this thread
  const auto job = [&](int n) {
    return [&, n]() -> LatestTask::Finish {
      // Job 1 blocks until release is set, so jobs 2 to 5 are all started while it still runs.
      if (n == 1)
        while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ran.push_back(n);
      return [&, n] { finished.push_back(n); };
    };
  };
  // Each start replaces the job waiting behind job 1, so only job 5 is left to run after it.
  task.start(job(1));
  for (int n = 2; n <= 5; ++n) task.start(job(n));
  release.store(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.empty(); }, 5'000));
  // Idle only once every result has been handed over or dropped.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !task.running(); }, 5'000));
  // Delivers any Finish still posted, so a late result from job 1 would appear in `finished`
  // before the checks.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(ran, (std::vector<int>{1, 5}));
  EXPECT_EQ(finished, (std::vector<int>{5})) << "the first result was replaced before it came";
  EXPECT_FALSE(task.running());
}

TEST(LatestTask, ALoneRequestFinishesOnTheOwnersThread) {
  LatestTask task;
  std::thread::id finishedOn;
  task.start(
      [&]() -> LatestTask::Finish { return [&] { finishedOn = std::this_thread::get_id(); }; });
  // qWaitFor keeps the owner's event loop turning, and that loop is where the posted Finish runs.
  ASSERT_TRUE(QTest::qWaitFor([&] { return finishedOn != std::thread::id{}; }, 5'000));
  EXPECT_EQ(finishedOn, std::this_thread::get_id());
}

}  // namespace
}  // namespace studio
