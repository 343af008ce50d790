// The plan cache: one PrunedPlan2d per (size, rows), planned under a mutex.
#include "diffraction/fft_plans.h"

#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace {

std::mutex planMutex;
std::map<std::pair<int, int>, PrunedPlan2d>& Plans() {
    static auto* plans = new std::map<std::pair<int, int>, PrunedPlan2d>();  // kept to exit
    return *plans;
}

}  // namespace

ComplexBuffer AllocateComplex(size_t count) {
    ComplexBuffer buffer(static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * count)));
    std::memset(buffer.get(), 0, sizeof(fftw_complex) * count);
    return buffer;
}

RealBuffer AllocateReal(size_t count) {
    RealBuffer buffer(static_cast<double*>(fftw_malloc(sizeof(double) * count)));
    std::memset(buffer.get(), 0, sizeof(double) * count);
    return buffer;
}

fftw_plan RealForwardPlan(int size) {
    std::lock_guard<std::mutex> lock(planMutex);
    static auto* plans = new std::map<int, fftw_plan>();  // kept to exit
    auto found = plans->find(size);
    if (found != plans->end()) return found->second;
    RealBuffer in = AllocateReal(static_cast<size_t>(size) * size);
    ComplexBuffer out = AllocateComplex(static_cast<size_t>(size) * (size / 2 + 1));
    const fftw_plan plan = fftw_plan_dft_r2c_2d(size, size, in.get(), out.get(), FFTW_ESTIMATE);
    plans->emplace(size, plan);
    return plan;
}

PrunedPlan2d ForwardPlan(int size, int rows) {
    std::lock_guard<std::mutex> lock(planMutex);
    const std::pair<int, int> key(size, rows);
    auto found = Plans().find(key);
    if (found != Plans().end()) return found->second;

    // FFTW_ESTIMATE leaves the array untouched while planning, so a scratch
    // array of the right alignment serves and is freed again.
    const int stride = PaddedStride(size);
    ComplexBuffer scratch = AllocateComplex(static_cast<size_t>(size) * stride);
    const int length[1] = {size};
    PrunedPlan2d plan;
    // rows of M contiguous values, a stride apart
    plan.rowPass =
        fftw_plan_many_dft(1, length, rows, scratch.get(), nullptr, 1, stride, scratch.get(),
                           nullptr, 1, stride, FFTW_FORWARD, FFTW_ESTIMATE);
    // columns: M values a stride apart, neighbouring columns 1 apart
    plan.columnPass =
        fftw_plan_many_dft(1, length, size, scratch.get(), nullptr, stride, 1, scratch.get(),
                           nullptr, stride, 1, FFTW_FORWARD, FFTW_ESTIMATE);
    Plans().emplace(key, plan);
    return plan;
}
