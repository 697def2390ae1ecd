#include "studio/latest_task.h"

#include <QMetaObject>

namespace studio {

LatestTask::LatestTask(QObject* parent) : QObject(parent) {}

LatestTask::~LatestTask() {
  if (worker_.joinable()) worker_.join();
}

void LatestTask::start(Work work) {
  if (running()) {
    next_ = std::move(work);
    return;
  }
  launch(std::move(work));
}

void LatestTask::launch(Work work) {
  worker_ = std::thread([this, work = std::move(work)] {
    Finish finish = work();
    // Queued to this object: dropped if it is gone by then.
    QMetaObject::invokeMethod(
        this, [this, finish = std::move(finish)] { workerDone(finish); }, Qt::QueuedConnection);
  });
}

void LatestTask::workerDone(const Finish& finish) {
  if (worker_.joinable()) worker_.join();
  if (next_) {
    Work work = std::move(*next_);
    next_.reset();
    launch(std::move(work));
    return;  // a newer request replaces this result
  }
  if (finish) finish();
}

}  // namespace studio
