/*
 * Creates, fills, reads back and frees OpenGL textures, and encodes bottom-up pixel arrays as PNG.
 * The base constructor checks the size and makes the GL name, and the derived constructors then
 * give it storage. A Texture2D is edited in its CPU array and reaches the GPU through Apply, while
 * ReadPixels goes the other way, from the active render target into that array. A texture
 * remembers the context generation it was made in, and its GL names are deleted only while that
 * generation is live.
 */
#include "engine/gpu/texture.h"

#include <stb_image_write.h>

#include <cstring>
#include <fstream>
#include <stdexcept>

#include "engine/gpu/gl.h"
#include "engine/gpu/graphics.h"

namespace Engine {

Color32 Color32::FromColor(Color c) {
  // Clamping comes before scaling, so a bright value saturates instead of wrapping in the 8-bit
  // cast: 2.0 becomes 255, and 0.2 becomes 51.
  auto byte = [](float v) { return static_cast<uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(v) * 255.0f)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

Texture::Texture(int width, int height, FilterMode filter) : m_width(width), m_height(height), m_filter(filter) {
  if (GpuDetail::Generation() == 0) throw std::logic_error("Texture: no GPU context is current");
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  // The size is checked before glGenTextures, so a rejected size leaves no GL name behind.
  if (width < 1 || height < 1 || width > maxSize || height > maxSize) {
    throw std::invalid_argument("Texture: size " + std::to_string(width) + " x " + std::to_string(height) +
                                " is outside 1.." + std::to_string(maxSize));
  }
  m_generation = GpuDetail::Generation();
  glGenTextures(1, &m_handle);
}

Texture::~Texture() { ReleaseTexture(); }

// False after a release and also once the context generation has ended, even though m_handle may
// still hold its old number.
bool Texture::IsValid() const { return m_handle != 0 && GpuDetail::IsLive(m_generation); }

void Texture::ReleaseTexture() {
  // A name from a dead context must not be deleted, because the same number may belong to another
  // texture in a newer context.
  if (m_handle != 0 && GpuDetail::IsLive(m_generation)) glDeleteTextures(1, &m_handle);
  // Zero marks the texture as released, which makes a second call harmless; a RenderTexture relies
  // on this, since Release and then the base destructor both come here.
  m_handle = 0;
}

// Sets state on whatever is bound to GL_TEXTURE_2D, so the caller must bind m_handle first.
// Neither filter uses mipmaps, which matches the single level that the constructors allocate.
void Texture::ApplyFilter() {
  GLint f = m_filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The CPU pixels start as transparent black, but the GPU storage has undefined contents until the
// first Apply.
Texture2D::Texture2D(int width, int height, FilterMode filter, bool sRGB)
    : Texture(width, height, filter), m_pixels(static_cast<size_t>(width) * static_cast<size_t>(height)) {
  glBindTexture(GL_TEXTURE_2D, m_handle);
  // This storage is immutable: size and format stay fixed for the texture's life, so later uploads
  // replace the contents with glTexSubImage2D. With sRGB the bytes are stored unchanged and
  // decoded to linear when a shader samples them.
  glTexStorage2D(GL_TEXTURE_2D, 1, sRGB ? GL_SRGB8_ALPHA8 : GL_RGBA8, width, height);
  ApplyFilter();
  glBindTexture(GL_TEXTURE_2D, 0);
  GpuDetail::CheckError("Texture2D");
}

Color32 Texture2D::GetPixel32(int x, int y) const {
  // Reads outside the texture return the nearest edge pixel: at width 4, x = 9 reads column 3.
  // SetPixel differs and ignores such positions.
  x = Mathf::Clamp(x, 0, m_width - 1);
  y = Mathf::Clamp(y, 0, m_height - 1);
  return m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
}

void Texture2D::SetPixel(int x, int y, Color color) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] = Color32::FromColor(color);
}

void Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
  // The array must keep exactly width times height entries, because Apply hands its bare pointer
  // to GL, which reads that many pixels whatever the vector's size.
  if (pixels.size() != m_pixels.size()) {
    throw std::invalid_argument("Texture2D::SetPixels32: " + std::to_string(pixels.size()) + " pixels for a " +
                                std::to_string(m_width) + " x " + std::to_string(m_height) + " texture");
  }
  m_pixels = pixels;
}

void Texture2D::Apply() {
  // After a release m_handle is 0, and binding 0 would aim the upload at GL's default texture.
  if (!IsValid()) throw std::logic_error("Texture2D::Apply: the texture was released");
  glBindTexture(GL_TEXTURE_2D, m_handle);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, m_pixels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Changes the CPU pixels only; call Apply afterwards if the GPU copy should show them too. Both
// rectangles are checked before anything is read, so a throw from those checks leaves the pixels
// as they were.
void Texture2D::ReadPixels(int x, int y, int width, int height, int destX, int destY) {
  Vector2Int target = Graphics::RenderTargetSize();
  if (x < 0 || y < 0 || width < 0 || height < 0 || x + width > target.x || y + height > target.y) {
    throw std::out_of_range("Texture2D::ReadPixels: source rectangle outside the " + std::to_string(target.x) + " x " +
                            std::to_string(target.y) + " render target");
  }
  if (destX < 0 || destY < 0 || destX + width > m_width || destY + height > m_height) {
    throw std::out_of_range("Texture2D::ReadPixels: destination outside the " + std::to_string(m_width) + " x " +
                            std::to_string(m_height) + " texture");
  }
  if (width == 0 || height == 0) return;
  // glReadPixels takes its data from the bound framebuffer, so the target whose size was just
  // checked has to be the bound one.
  Graphics::BindActiveTarget();
  const RenderTexture* active = Graphics::GetRenderTarget();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  // A half-float target is read as floats and converted here pixel by pixel, so values beyond 0..1
  // are clamped by FromColor.
  if (active != nullptr && active->descriptor().colorFormat == RenderTextureFormat::ARGBHalf) {
    std::vector<float> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_FLOAT, rgba.data());
    for (int row = 0; row < height; ++row)
      for (int col = 0; col < width; ++col) {
        const float* p = &rgba[(static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col)) * 4];
        m_pixels[static_cast<size_t>(destY + row) * static_cast<size_t>(m_width) + static_cast<size_t>(destX + col)] =
            Color32::FromColor({p[0], p[1], p[2], p[3]});
      }
  } else {
    std::vector<Color32> rgba(static_cast<size_t>(width) * static_cast<size_t>(height));
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (int row = 0; row < height; ++row) {
      // Source rows lie `width` pixels apart but destination rows m_width apart, hence one copy
      // per row. A 2 x 2 block sent to (1, 1) of a 4 pixel wide texture starts its rows at indices
      // 5 and 9.
      std::memcpy(&m_pixels[static_cast<size_t>(destY + row) * static_cast<size_t>(m_width) + static_cast<size_t>(destX)],
                  &rgba[static_cast<size_t>(row) * static_cast<size_t>(width)], rowBytes);
    }
  }
  GpuDetail::CheckError("Texture2D::ReadPixels");
}

std::vector<uint8_t> EncodePNG(int width, int height, const std::vector<Color32>& pixels) {
  // Empty pictures are refused as well, since the start address below is worked out from height -
  // 1.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    throw std::invalid_argument("EncodePNG: " + std::to_string(pixels.size()) + " pixels for a " +
                                std::to_string(width) + "x" + std::to_string(height) + " picture");
  }
  std::vector<uint8_t> out;
  // The encoder takes a plain C callback, so the lambda captures nothing and gets the output
  // vector through the context pointer. It appends, and so copes with data arriving in several
  // pieces.
  auto sink = [](void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    bytes->insert(bytes->end(), p, p + size);
  };
  const int stride = width * 4;
  // Start at the top row and walk downwards through memory.
  const auto* top = reinterpret_cast<const unsigned char*>(pixels.data()) +
                    static_cast<size_t>(height - 1) * static_cast<size_t>(stride);
  // The negative stride flips the picture without copying it. For 2 x 3 pixels the stride is 8, so
  // the encoder starts at byte 16 and then reads the rows at 8 and 0.
  if (stbi_write_png_to_func(sink, &out, width, height, 4, top, -stride) == 0) {
    throw std::runtime_error("EncodePNG: the encoder failed");
  }
  return out;
}

void WritePNG(const std::filesystem::path& path, int width, int height, const std::vector<Color32>& pixels) {
  // Encoding comes before the file is opened, so a failed encode does not truncate a picture
  // already at that path.
  const std::vector<uint8_t> bytes = EncodePNG(width, height, pixels);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so the check below also catches errors that show up only
  // then, along with a failed open or write.
  out.close();
  if (!out) throw std::runtime_error("cannot write the picture " + path.string());
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const { return EncodePNG(m_width, m_height, m_pixels); }

void Texture2D::SavePNG(const std::filesystem::path& path) const { WritePNG(path, m_width, m_height, m_pixels); }

RenderTexture::RenderTexture(const RenderTextureDescriptor& d) : Texture(d.width, d.height, d.filter), m_descriptor(d) {
  // If one of these checks throws, the base class is already built, and its destructor frees the
  // texture name.
  if (!HoldsDepth(d.depthBits, d.stencilBits)) {
    throw std::invalid_argument("RenderTexture " + d.name +
                                ": depth must be 0, 16 or 24 bits, with 0 stencil bits or 8 beside 24, got " +
                                std::to_string(d.depthBits) + " and " + std::to_string(d.stencilBits));
  }
  if (d.sRGB && d.colorFormat != RenderTextureFormat::ARGB32) {
    throw std::invalid_argument("RenderTexture " + d.name + ": sRGB needs the ARGB32 colour format");
  }
  m_name = d.name;
  GLenum internal = d.colorFormat == RenderTextureFormat::ARGBHalf ? GL_RGBA16F : (d.sRGB ? GL_SRGB8_ALPHA8 : GL_RGBA8);
  glBindTexture(GL_TEXTURE_2D, m_handle);
  glTexStorage2D(GL_TEXTURE_2D, 1, internal, d.width, d.height);
  ApplyFilter();
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &m_framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_handle, 0);
  if (d.depthBits > 0) {
    glGenRenderbuffers(1, &m_depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
    // HoldsDepth has let 8 stencil bits through only beside 24 depth bits, so testing the stencil
    // first is enough to pick the packed format.
    const GLenum format = d.stencilBits == 8    ? GL_DEPTH24_STENCIL8
                          : d.depthBits == 16 ? GL_DEPTH_COMPONENT16
                                              : GL_DEPTH_COMPONENT24;
    glRenderbufferStorage(GL_RENDERBUFFER, format, d.width, d.height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, d.stencilBits == 8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, m_depthBuffer);
  }
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // The status is read while the new framebuffer is still bound; after that the active target is
  // bound again, so that creating a texture in the middle of a pass does not redirect later
  // drawing.
  Graphics::BindActiveTarget();
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    // A constructor that throws does not get its own destructor run, so the framebuffer and depth
    // buffer must be freed here.
    Release();
    throw std::runtime_error("RenderTexture " + d.name + ": the device cannot render to this format (status " +
                             GpuDetail::ErrorName(status) + ")");
  }
  GpuDetail::CheckError("RenderTexture");
}

RenderTexture::~RenderTexture() { Release(); }

void RenderTexture::Release() {
  // Graphics is told first, while the framebuffer still exists. The names are zeroed afterwards,
  // so Release may be called by hand and again by the destructor.
  Graphics::ForgetTarget(this);
  if (GpuDetail::IsLive(m_generation)) {
    if (m_framebuffer != 0) glDeleteFramebuffers(1, &m_framebuffer);
    if (m_depthBuffer != 0) glDeleteRenderbuffers(1, &m_depthBuffer);
  }
  m_framebuffer = 0;
  m_depthBuffer = 0;
  ReleaseTexture();
}

}  // namespace Engine
