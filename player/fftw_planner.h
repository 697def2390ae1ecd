#pragma once
// FFTW's planner (making and destroying plans) is not thread-safe; running a
// plan is. Every plan of the player is made and destroyed under this lock,
// so that chip models and spectra can be made on several threads at once.

#include <mutex>

namespace player {

std::mutex& fftwPlannerMutex();

}  // namespace player
