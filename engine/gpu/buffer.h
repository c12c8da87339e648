#pragma once
// GPU buffers of `count` records of `stride` bytes: structured buffers for compute and for
// per-instance vertex data, and indirect-argument buffers for indirect draws.
//
// On the OpenGL ES 3.0 path (and WebGL 2) buffers cannot be mapped, and only the CPU writes
// them (there is no compute), so each buffer keeps a CPU copy of its contents: reads come from
// it, and writes go to it and then to the GPU. Indirect draws read their arguments from it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

enum class GpuBufferType { Structured, IndirectArguments };

/// How a record is read as per-instance vertex attributes. Attributes may overlap.
enum class AttributeFormat { Float, Float2, Float3, Float4, Int, Int4, Matrix4 };
struct InstanceAttribute {
  std::string name;  // the `in` variable of the vertex shader
  int offset = 0;    // bytes from the start of the record
  AttributeFormat format = AttributeFormat::Float4;
};
using InstanceLayout = std::vector<InstanceAttribute>;

class GpuBuffer {
 public:
  /// Contents start zeroed. Throws std::invalid_argument for a count or stride below 1 or a
  /// stride that is not a multiple of 4.
  GpuBuffer(int count, int stride, GpuBufferType type = GpuBufferType::Structured);
  ~GpuBuffer();
  GpuBuffer(const GpuBuffer&) = delete;
  GpuBuffer& operator=(const GpuBuffer&) = delete;

  int count() const { return m_count; }
  int stride() const { return m_stride; }
  GpuBufferType type() const { return m_type; }
  size_t sizeInBytes() const { return static_cast<size_t>(m_count) * static_cast<size_t>(m_stride); }
  /// False after Release() or once its context is gone.
  bool IsValid() const;
  void Release();

  /// Throws std::out_of_range when the range leaves the buffer, std::logic_error when released.
  void SetData(const void* data, size_t bytes, size_t byteOffset = 0);
  /// Waits for the GPU's writes, then copies (the 3.0 path: copies from the CPU copy). Same
  /// errors as SetData.
  void GetData(void* out, size_t bytes, size_t byteOffset = 0) const;

  template <typename T>
  void SetData(std::span<const T> items, size_t firstItem = 0) {
    SetData(items.data(), items.size_bytes(), firstItem * sizeof(T));
  }
  template <typename T>
  void SetData(const std::vector<T>& items) {
    SetData(std::span<const T>(items));
  }
  template <typename T>
  void GetData(std::span<T> out, size_t firstItem = 0) const {
    GetData(out.data(), out.size_bytes(), firstItem * sizeof(T));
  }
  template <typename T>
  std::vector<T> GetData() const {
    std::vector<T> out(sizeInBytes() / sizeof(T));
    GetData(std::span<T>(out));
    return out;
  }

  /// Write-only CPU access to a range. With `keepContents` false the caller rewrites it whole
  /// (the old bytes are undefined); with true, bytes it does not write keep their values.
  /// The range is handed to the GPU when the mapping goes out of scope; nothing else may use
  /// the buffer meanwhile.
  class WriteMapping {
   public:
    WriteMapping(WriteMapping&& other) noexcept;
    WriteMapping& operator=(WriteMapping&&) = delete;
    ~WriteMapping();
    std::byte* data() const { return m_data; }
    size_t size() const { return m_size; }

   private:
    friend class GpuBuffer;
    WriteMapping(const GpuBuffer* buffer, std::byte* data, size_t size, size_t offset)
        : m_buffer(buffer), m_data(data), m_size(size), m_offset(offset) {}
    const GpuBuffer* m_buffer;
    std::byte* m_data;
    size_t m_size;
    size_t m_offset;
  };
  WriteMapping MapForWrite(size_t bytes, size_t byteOffset = 0, bool keepContents = false);

  /// Records read as per-instance attributes by shaders that name this buffer.
  void SetInstanceLayout(InstanceLayout layout) { m_instanceLayout = std::move(layout); }
  const InstanceLayout& instanceLayout() const { return m_instanceLayout; }

  /// The GL buffer name, for engine/gpu internals.
  uint32_t handle() const { return m_handle; }
  /// A texture over the whole buffer with the given GL internal format (one texel per 16
  /// bytes for the four-channel 32-bit formats), made on first use; for engine/gpu
  /// internals. Throws std::runtime_error when the device has no texture buffers or the
  /// buffer holds more texels than it allows.
  uint32_t TextureView(uint32_t internalFormat) const;

 private:
  void CheckRange(const char* what, size_t bytes, size_t byteOffset) const;
  void Upload(size_t byteOffset, size_t bytes, const void* data) const;

  int m_count;
  int m_stride;
  GpuBufferType m_type;
  uint32_t m_handle = 0;
  uint64_t m_generation = 0;
  InstanceLayout m_instanceLayout;
  mutable std::vector<std::pair<uint32_t, uint32_t>> m_views;  // internal format, texture
  std::vector<std::byte> m_shadow;  // the 3.0 path's CPU copy of the contents; empty otherwise
};

}  // namespace Engine
