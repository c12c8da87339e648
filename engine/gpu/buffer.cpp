/*
 * Owns one GL buffer object from zero-filled creation to release, together with the texture views
 * made over it. Byte access goes through one range check, then takes one of two routes: when the
 * CPU copy is non-empty, reads come from it and writes land in it before being uploaded; otherwise
 * the GL buffer is updated or mapped directly. A write mapping finishes its work in its
 * destructor, so the buffer must outlive it. The context generation recorded at creation decides
 * whether the GL names may still be used.
 */
#include "engine/gpu/buffer.h"

#include <cstring>
#include <limits>

#include "engine/gpu/gl.h"

namespace Engine {

namespace {
// GL_COPY_WRITE_BUFFER is a binding nobody else relies on, so uploads and maps use it. (WebGL 2
// then types the buffer as a non-index buffer, which is all a GpuBuffer is bound as.)
constexpr GLenum STAGING_TARGET = GL_COPY_WRITE_BUFFER;
}  // namespace

GpuBuffer::GpuBuffer(int count, int stride, GpuBufferType type) : m_count(count), m_stride(stride), m_type(type) {
  if (count < 1) throw std::invalid_argument("GpuBuffer: count must be at least 1, got " + std::to_string(count));
  if (stride < 1 || stride % 4 != 0) {
    throw std::invalid_argument("GpuBuffer: stride must be a positive multiple of 4, got " + std::to_string(stride));
  }
  // The product is formed in size_t because two ints can overflow: 70000 records of 65536 bytes
  // come to 4587520000, beyond a 32-bit int.
  if (static_cast<size_t>(count) * static_cast<size_t>(stride) > static_cast<size_t>(std::numeric_limits<GLsizeiptr>::max())) {
    throw std::invalid_argument("GpuBuffer: " + std::to_string(count) + " x " + std::to_string(stride) + " bytes is too large");
  }
  if (GpuDetail::Generation() == 0) throw std::logic_error("GpuBuffer: no GPU context is current");
  m_generation = GpuDetail::Generation();
  glGenBuffers(1, &m_handle);
  glBindBuffer(STAGING_TARGET, m_handle);
  std::vector<std::byte> zeros(sizeInBytes());
  glBufferData(STAGING_TARGET, static_cast<GLsizeiptr>(zeros.size()), zeros.data(), GL_DYNAMIC_DRAW);
  glBindBuffer(STAGING_TARGET, 0);
  // The size is at least 4 bytes here, so a non-empty copy is a reliable sign of the 3.0 path; the
  // other methods test only that.
  if (GpuDetail::OnEs30Path()) m_shadow = std::move(zeros);
  GpuDetail::CheckError("GpuBuffer: allocation");
}

GpuBuffer::~GpuBuffer() { Release(); }

bool GpuBuffer::IsValid() const { return m_handle != 0 && GpuDetail::IsLive(m_generation); }

void GpuBuffer::Release() {
  // Names from a context that is gone are dropped without GL calls, since a newer context may have
  // given the same numbers to other objects. Zeroing the handle makes a second call harmless.
  if (m_handle != 0 && GpuDetail::IsLive(m_generation)) {
    for (auto& [format, texture] : m_views) glDeleteTextures(1, &texture);
    glDeleteBuffers(1, &m_handle);
  }
  m_views.clear();
  m_shadow.clear();
  m_shadow.shrink_to_fit();
  m_handle = 0;
}

uint32_t GpuBuffer::TextureView(uint32_t internalFormat) const {
  if (!IsValid()) throw std::logic_error("GpuBuffer::TextureView: the buffer was released");
  // A view refers to the buffer's own storage, so a cached one shows later writes without being
  // rebuilt.
  for (const auto& [format, texture] : m_views)
    if (format == internalFormat) return texture;
  GLint maxTexels = 0;
  if (GpuDetail::Es31().texBuffer != nullptr) glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &maxTexels);
  if (glGetError() != GL_NO_ERROR || maxTexels <= 0) {
    throw std::runtime_error("GpuBuffer::TextureView: the device has no texture buffers");
  }
  // Counts 16-byte texels: 1000 records of 64 bytes are 64000 bytes, or 4000 texels.
  if (sizeInBytes() / 16 > static_cast<size_t>(maxTexels)) {
    throw std::runtime_error("GpuBuffer::TextureView: " + std::to_string(sizeInBytes() / 16) +
                             " texels exceed the device's " + std::to_string(maxTexels));
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_BUFFER, texture);
  GpuDetail::Es31().texBuffer(GL_TEXTURE_BUFFER, internalFormat, m_handle);
  glBindTexture(GL_TEXTURE_BUFFER, 0);
  GpuDetail::CheckError("GpuBuffer::TextureView");
  m_views.emplace_back(internalFormat, texture);
  return texture;
}

void GpuBuffer::CheckRange(const char* what, size_t bytes, size_t byteOffset) const {
  if (!IsValid()) throw std::logic_error(std::string("GpuBuffer::") + what + ": the buffer was released");
  // Subtracting avoids a sum that could wrap. In a 64-byte buffer, 8 bytes at offset 60 fail
  // because 8 > 4, while 0 bytes at offset 64 pass.
  if (byteOffset > sizeInBytes() || bytes > sizeInBytes() - byteOffset) {
    throw std::out_of_range(std::string("GpuBuffer::") + what + ": bytes [" + std::to_string(byteOffset) + ", " +
                            std::to_string(byteOffset + bytes) + ") outside a buffer of " +
                            std::to_string(sizeInBytes()));
  }
}

void GpuBuffer::SetData(const void* data, size_t bytes, size_t byteOffset) {
  CheckRange("SetData", bytes, byteOffset);
  if (bytes == 0) return;
  if (!m_shadow.empty()) std::memcpy(m_shadow.data() + byteOffset, data, bytes);
  Upload(byteOffset, bytes, data);
}

void GpuBuffer::Upload(size_t byteOffset, size_t bytes, const void* data) const {
  glBindBuffer(STAGING_TARGET, m_handle);
  glBufferSubData(STAGING_TARGET, static_cast<GLintptr>(byteOffset), static_cast<GLsizeiptr>(bytes), data);
  glBindBuffer(STAGING_TARGET, 0);
}

void GpuBuffer::GetData(void* out, size_t bytes, size_t byteOffset) const {
  CheckRange("GetData", bytes, byteOffset);
  if (bytes == 0) return;
  if (!m_shadow.empty()) {
    std::memcpy(out, m_shadow.data() + byteOffset, bytes);
    return;
  }
  // Makes earlier shader writes visible to the mapping below.
  GpuDetail::Es31().memoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
  glBindBuffer(STAGING_TARGET, m_handle);
  void* p = glMapBufferRange(STAGING_TARGET, static_cast<GLintptr>(byteOffset), static_cast<GLsizeiptr>(bytes),
                             GL_MAP_READ_BIT);
  if (p == nullptr) {
    glBindBuffer(STAGING_TARGET, 0);
    GpuDetail::CheckError("GpuBuffer::GetData");
    throw std::runtime_error("GpuBuffer::GetData: the buffer could not be mapped");
  }
  // The copy must precede the unmap, which invalidates the pointer.
  std::memcpy(out, p, bytes);
  glUnmapBuffer(STAGING_TARGET);
  glBindBuffer(STAGING_TARGET, 0);
}

GpuBuffer::WriteMapping GpuBuffer::MapForWrite(size_t bytes, size_t byteOffset, bool keepContents) {
  CheckRange("MapForWrite", bytes, byteOffset);
  // An empty range yields a mapping with no buffer, which its destructor ignores.
  if (bytes == 0) return WriteMapping(nullptr, nullptr, 0, 0);
  // The 3.0 path writes into the copy, which keeps every byte, and uploads the range after.
  if (!m_shadow.empty()) return WriteMapping(this, m_shadow.data() + byteOffset, bytes, byteOffset);
  glBindBuffer(STAGING_TARGET, m_handle);
  void* p = glMapBufferRange(STAGING_TARGET, static_cast<GLintptr>(byteOffset), static_cast<GLsizeiptr>(bytes),
                             keepContents ? GL_MAP_WRITE_BIT : GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
  // The mapping belongs to the buffer object, not the binding point, so it survives this unbind;
  // the destructor binds again to unmap.
  glBindBuffer(STAGING_TARGET, 0);
  if (p == nullptr) {
    GpuDetail::CheckError("GpuBuffer::MapForWrite");
    throw std::runtime_error("GpuBuffer::MapForWrite: the buffer could not be mapped");
  }
  return WriteMapping(this, static_cast<std::byte*>(p), bytes, byteOffset);
}

GpuBuffer::WriteMapping::WriteMapping(WriteMapping&& other) noexcept
    : m_buffer(other.m_buffer), m_data(other.m_data), m_size(other.m_size), m_offset(other.m_offset) {
  // Emptying the source leaves just one destructor to upload or unmap the range.
  other.m_buffer = nullptr;
  other.m_data = nullptr;
}

GpuBuffer::WriteMapping::~WriteMapping() {
  // Validity comes first because Release frees the copy that the data pointer may point into.
  if (m_buffer == nullptr || m_data == nullptr || !m_buffer->IsValid()) return;
  if (!m_buffer->m_shadow.empty()) {
    m_buffer->Upload(m_offset, m_size, m_data);
    return;
  }
  glBindBuffer(STAGING_TARGET, m_buffer->handle());
  glUnmapBuffer(STAGING_TARGET);
  glBindBuffer(STAGING_TARGET, 0);
}

}  // namespace Engine
