#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>

namespace convolution
{
// An owned array of samples whose length is set by resize. Not copyable: a
// copy of the owner would share or duplicate storage by accident; copyFrom
// copies the elements instead.
template <typename T>
class Buffer
{
public:
    Buffer() = default;
    virtual ~Buffer() = default;

    Buffer (const Buffer&) = delete;
    Buffer& operator= (const Buffer&) = delete;

    // Reallocates only when the length changes, and always leaves every
    // element zero. A length of 0 leaves no storage.
    void resize (std::size_t newSize)
    {
        if (newSize != count)
        {
            release();
            if (newSize != 0)
            {
                storage = std::make_unique<T[]> (newSize);
                count = newSize;
            }
        }

        clear();
    }

    void release() noexcept
    {
        storage.reset();
        count = 0;
    }

    void clear() noexcept { std::fill (storage.get(), storage.get() + count, T {}); }

    // Copies the elements of a buffer of the same length (of the shorter one
    // should the lengths differ); copying a buffer onto itself does nothing.
    void copyFrom (const Buffer& other) noexcept
    {
        if (&other == this)
            return;
        std::copy (other.storage.get(), other.storage.get() + std::min (count, other.count), storage.get());
    }

    T* data() noexcept { return storage.get(); }
    const T* data() const noexcept { return storage.get(); }
    T& operator[] (std::size_t index) noexcept { return storage[index]; }
    const T& operator[] (std::size_t index) const noexcept { return storage[index]; }
    std::size_t size() const noexcept { return count; }

private:
    std::unique_ptr<T[]> storage;
    std::size_t count = 0;
};
} // namespace convolution
