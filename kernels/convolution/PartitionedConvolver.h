#pragma once

#include "convolution/Buffer.h"
#include "convolution/SplitComplex.h"
#include "realfft/RealFFT.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace convolution
{
// Uniformly partitioned overlap-add FFT convolution without latency: each
// process call returns as many samples as it is given, and output sample t
// already holds input sample t's contribution. A block that is only partly
// filled is transformed at once; each later piece of it transforms it again.
//
// init and reset allocate; process allocates nothing, takes no lock and makes
// no system call. One thread at a time.
class PartitionedConvolver
{
public:
    PartitionedConvolver();
    virtual ~PartitionedConvolver();

    PartitionedConvolver (const PartitionedConvolver&) = delete;
    PartitionedConvolver& operator= (const PartitionedConvolver&) = delete;

    // Drops all history and prepares partitions of ir, trimmed of trailing
    // samples below 1e-6 in magnitude. The block size is rounded up to a power
    // of two. Returns false only for a block size of 0. With nothing left after
    // the trim the convolver stays empty and outputs silence. ir is read only
    // during the call. A failed allocation, or a block size whose transform
    // length is not representable, throws and leaves the convolver empty.
    bool init (std::size_t blockSize, const float* ir, std::size_t irLen);

    // Writes len output samples for the next len input samples; input and
    // output may be the same array. An empty convolver writes zeros.
    void process (const float* input, float* output, std::size_t len) noexcept;

    // Back to empty, releasing every buffer and the transform's tables.
    void reset();

    // Forgets every input heard so far (the partly filled block, the overlap
    // and the input spectra) but keeps the partitions, so the output restarts
    // as for a new stream. Allocates and frees nothing: the audio thread calls
    // it when auditioning starts again after a pause.
    void clearHistory() noexcept;

    // The partition length (a power of two) and the number of partitions;
    // both 0 while empty.
    std::size_t getBlockSize() const noexcept { return blockSize; }
    std::size_t getSegmentCount() const noexcept { return segmentCount; }

private:
    std::size_t blockSize = 0;
    std::size_t segmentSize = 0;
    std::size_t segmentCount = 0;
    std::size_t spectrumSize = 0;
    std::vector<std::unique_ptr<SplitComplex>> inputSegments; // ring of input block spectra
    std::vector<std::unique_ptr<SplitComplex>> irSegments;    // spectra of the partitions
    Buffer<float> fftBuffer;
    realfft::RealFFT fft;
    SplitComplex preMultiplied; // older blocks times their partitions, once per block
    SplitComplex convolved;
    Buffer<float> overlap; // tail of the last completed block's inverse transform
    std::size_t currentSegment = 0;
    Buffer<float> inputBuffer;
    std::size_t inputFill = 0;
};
} // namespace convolution
