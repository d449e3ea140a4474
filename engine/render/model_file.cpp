/*
 * Turns a glTF file on disk into one engine Mesh. loadModelFile has tinygltf parse the file, then
 * walks the scene's node tree with a Builder, which multiplies the node transforms on the way down
 * and bakes them into the vertices. AccessorReader checks each accessor's range once, when it is
 * made, and then hands out elements as floats or indices. Vertices go into the mesh at once, while
 * triangles wait in per-material lists until the walk is over, because sub-meshes are written one
 * after another. Problems found after parsing are thrown as exceptions and become the error text
 * in loadModelFile.
 */
#include "engine/render/model_file.h"

#include <tiny_gltf.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace eng {

namespace {

using Mat = std::array<double, 16>;  // column-major, as glTF writes it

Mat identity() {
  return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Gives a * b, which applies b first and then a. Element (row, c) sits at c * 4 + row, so a
// translation is in elements 12 to 14.
Mat multiply(const Mat& a, const Mat& b) {
  Mat r{};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[c * 4 + k];
      r[c * 4 + row] = s;
    }
  return r;
}

// The node's local transform: its matrix when it has one, else translation * rotation * scale,
// where each missing part stays the identity.
Mat nodeMatrix(const tinygltf::Node& n) {
  if (n.matrix.size() == 16) {
    Mat m{};
    std::copy(n.matrix.begin(), n.matrix.end(), m.begin());
    return m;
  }
  Mat t = identity(), r = identity(), s = identity();
  if (n.translation.size() == 3)
    t[12] = n.translation[0], t[13] = n.translation[1], t[14] = n.translation[2];
  if (n.rotation.size() == 4) {
    const double x = n.rotation[0], y = n.rotation[1], z = n.rotation[2], w = n.rotation[3];
    // The quaternion written out as three columns. A quarter turn about Y (y = w = 0.7071) gives a
    // first column of (0, 0, -1), so +X turns to -Z.
    r = {1 - 2 * (y * y + z * z),
         2 * (x * y + z * w),
         2 * (x * z - y * w),
         0,
         2 * (x * y - z * w),
         1 - 2 * (x * x + z * z),
         2 * (y * z + x * w),
         0,
         2 * (x * z + y * w),
         2 * (y * z - x * w),
         1 - 2 * (x * x + y * y),
         0,
         0,
         0,
         0,
         1};
  }
  if (n.scale.size() == 3) s[0] = n.scale[0], s[5] = n.scale[1], s[10] = n.scale[2];
  return multiply(t, multiply(r, s));
}

// Reads element `i` of an accessor as up to four floats (normalised integers become 0..1).
class AccessorReader {
 public:
  // Does the range checks for the whole accessor up front; get and index do none, so their callers
  // must keep i below count(). The reader points into the model and keeps the `what` pointer, so
  // both must outlive it.
  AccessorReader(const tinygltf::Model& model, int index, const char* what) : what_(what) {
    if (index < 0 || index >= static_cast<int>(model.accessors.size()))
      throw std::runtime_error(std::string(what) + ": no such accessor");
    acc_ = &model.accessors[static_cast<size_t>(index)];
    if (acc_->bufferView < 0 || acc_->bufferView >= static_cast<int>(model.bufferViews.size()))
      throw std::runtime_error(std::string(what) + ": the accessor has no buffer view");
    const auto& view = model.bufferViews[static_cast<size_t>(acc_->bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size()))
      throw std::runtime_error(std::string(what) + ": the buffer view has no buffer");
    const auto& buffer = model.buffers[static_cast<size_t>(view.buffer)].data;
    components_ = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(acc_->type));
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(acc_->componentType));
    if (components_ <= 0 || size <= 0)
      throw std::runtime_error(std::string(what) + ": unknown accessor type");
    const size_t element = static_cast<size_t>(components_) * static_cast<size_t>(size);
    // A stride of 0 means the elements are tightly packed.
    stride_ = view.byteStride ? view.byteStride : element;
    const size_t start = view.byteOffset + acc_->byteOffset;
    // The last element counts without its stride padding: ten 12-byte elements at stride 16 from
    // offset 0 need 16 * 9 + 12 = 156 bytes, not 160. An empty accessor needs none, which also
    // keeps count - 1 from wrapping.
    const size_t needed = acc_->count == 0 ? 0 : start + stride_ * (acc_->count - 1) + element;
    if (needed > buffer.size() || needed > view.byteOffset + view.byteLength)
      throw std::runtime_error(std::string(what) + ": the accessor reaches past its buffer");
    data_ = buffer.data() + start;
  }
  size_t count() const { return acc_->count; }
  int components() const { return components_; }
  std::array<float, 4> get(size_t i) const {
    // Components the accessor lacks keep these defaults, and those past the fourth are ignored.
    std::array<float, 4> out{0, 0, 0, 1};
    const unsigned char* p = data_ + stride_ * i;
    for (int c = 0; c < components_ && c < 4; ++c) out[static_cast<size_t>(c)] = component(p, c);
    return out;
  }
  uint32_t index(size_t i) const {
    const unsigned char* p = data_ + stride_ * i;
    switch (acc_->componentType) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return p[0];
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        // Copied bytewise because the offset and stride come from the file and need not be aligned
        // for the type.
        std::memcpy(&v, p, 2);
        return v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
      }
      default:
        throw std::runtime_error(std::string(what_) + ": indices must be unsigned integers");
    }
  }

 private:
  float component(const unsigned char* p, int c) const {
    switch (acc_->componentType) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float v;
        std::memcpy(&v, p + 4 * c, 4);
        return v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        // A normalised 255 becomes 1.0 and 128 about 0.502; without the flag the whole number is
        // kept, so 128 stays 128.
        return static_cast<float>(p[c]) / (acc_->normalized ? 255.0f : 1.0f);
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, p + 2 * c, 2);
        return static_cast<float>(v) / (acc_->normalized ? 65535.0f : 1.0f);
      }
      default:
        throw std::runtime_error(std::string(what_) + ": unsupported component type");
    }
  }
  const tinygltf::Accessor* acc_ = nullptr;
  const unsigned char* data_ = nullptr;
  size_t stride_ = 0;
  int components_ = 0;
  const char* what_;
};

// Collects the result of one load. It refers to the model, which must outlive it.
struct Builder {
  const tinygltf::Model& model;
  // Triangles per material slot, gathered first and laid out slot by slot at the end.
  std::vector<std::vector<uint32_t>> slots;
  Mesh mesh;

  // Adds the node's mesh, then its children, with this node's matrix as their parent. The depth
  // limit ends the recursion when nodes form a cycle.
  void node(int index, const Mat& parent, int depth) {
    if (index < 0 || index >= static_cast<int>(model.nodes.size()) || depth > 64)
      throw std::runtime_error("a node refers to no node");
    const tinygltf::Node& n = model.nodes[static_cast<size_t>(index)];
    const Mat m = multiply(parent, nodeMatrix(n));
    if (n.mesh >= 0) {
      if (n.mesh >= static_cast<int>(model.meshes.size()))
        throw std::runtime_error("a node refers to no mesh");
      for (const auto& p : model.meshes[static_cast<size_t>(n.mesh)].primitives) primitive(p, m);
    }
    for (int child : n.children) node(child, m, depth + 1);
  }

  void primitive(const tinygltf::Primitive& p, const Mat& m) {
    if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1)
      throw std::runtime_error("only triangle lists are drawn (primitive mode " +
                               std::to_string(p.mode) + ")");
    auto pos = p.attributes.find("POSITION");
    if (pos == p.attributes.end()) throw std::runtime_error("a primitive has no POSITION");
    AccessorReader positions(model, pos->second, "POSITION");
    if (positions.components() != 3) throw std::runtime_error("POSITION must be 3 floats");
    // Null when the primitive lacks the attribute. The equal-length check lets the vertex loop use
    // one i for all the readers.
    auto optional = [&](const char* name) -> std::unique_ptr<AccessorReader> {
      auto it = p.attributes.find(name);
      if (it == p.attributes.end()) return nullptr;
      auto r = std::make_unique<AccessorReader>(model, it->second, name);
      if (r->count() != positions.count())
        throw std::runtime_error(std::string(name) + " and POSITION differ in length");
      return r;
    };
    auto normals = optional("NORMAL");
    auto uvs = optional("TEXCOORD_0");
    auto colors = optional("COLOR_0");
    Color base = Color::white();
    size_t slot = 0;
    if (p.material >= 0) {
      if (p.material >= static_cast<int>(model.materials.size()))
        throw std::runtime_error("a primitive refers to no material");
      slot = static_cast<size_t>(p.material);
      // The flag belongs to the whole mesh, so one double-sided material makes all its sub-meshes
      // two-sided.
      if (model.materials[slot].doubleSided) mesh.twoSided = true;
      const auto& f = model.materials[slot].pbrMetallicRoughness.baseColorFactor;
      if (f.size() == 4)
        base = {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                static_cast<float>(f[3])};
    }
    // The file's indices start at 0 for each primitive, while the merged mesh has one vertex list:
    // with 24 vertices already there, index 2 becomes 26. A mesh used by two nodes adds its
    // vertices twice, once per transform.
    const auto first = static_cast<uint32_t>(mesh.positions.size());
    for (size_t i = 0; i < positions.count(); ++i) {
      auto v = positions.get(i);
      Vec3 wp{static_cast<float>(m[0] * v[0] + m[4] * v[1] + m[8] * v[2] + m[12]),
              static_cast<float>(m[1] * v[0] + m[5] * v[1] + m[9] * v[2] + m[13]),
              static_cast<float>(m[2] * v[0] + m[6] * v[1] + m[10] * v[2] + m[14])};
      // Without normals in the file, each vertex gets straight up, whatever the node's rotation.
      Vec3 n{0, 1, 0};
      if (normals) {
        auto a = normals->get(i);
        // Normals go through the inverse transpose; for the rotations and uniform scales models
        // use, the matrix itself does, once normalised.
        n = Vec3{static_cast<float>(m[0] * a[0] + m[4] * a[1] + m[8] * a[2]),
                 static_cast<float>(m[1] * a[0] + m[5] * a[1] + m[9] * a[2]),
                 static_cast<float>(m[2] * a[0] + m[6] * a[1] + m[10] * a[2])}
                .normalized();
      }
      Vec2 uv;
      if (uvs) {
        auto t = uvs->get(i);
        // glTF's v runs down the picture from its top; the engine's runs up from its bottom.
        uv = {t[0], 1 - t[1]};
      }
      Color c = base;
      if (colors) {
        auto k = colors->get(i);
        // Colours with three components leave the material's alpha as it is.
        c = {c.r * k[0], c.g * k[1], c.b * k[2], c.a * (colors->components() == 4 ? k[3] : 1)};
      }
      // X is mirrored after the node transforms, so the matrices work purely in glTF's space. The
      // mirroring itself reverses the winding, so the indices below keep their order.
      mesh.addVertex({-wp.x, wp.y, wp.z}, {-n.x, n.y, n.z}, uv, c);
    }
    // Must come before the reference is taken, since resizing can move the inner lists.
    if (slots.size() <= slot) slots.resize(slot + 1);
    auto& out = slots[slot];
    if (p.indices >= 0) {
      AccessorReader indices(model, p.indices, "indices");
      // Primitives with the same material share a list, so a leftover index would shift the
      // corners of the triangles after it.
      if (indices.count() % 3 != 0)
        throw std::runtime_error("the index count is not a whole number of triangles");
      for (size_t i = 0; i < indices.count(); ++i) {
        uint32_t k = indices.index(i);
        // Checked against this primitive's own vertices; a larger index could otherwise land on
        // another primitive's.
        if (k >= positions.count()) throw std::runtime_error("an index is out of range");
        out.push_back(first + k);
      }
    } else {
      if (positions.count() % 3 != 0)
        throw std::runtime_error("the vertex count is not a whole number of triangles");
      for (size_t i = 0; i < positions.count(); ++i)
        out.push_back(first + static_cast<uint32_t>(i));
    }
  }
};

// Reports each image as handled without decoding it, so that the loader carries on.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
               const unsigned char*, int, void*) {
  return true;
}

}  // namespace

bool loadModelFile(const std::string& path, Mesh& mesh, std::string& error) {
  std::error_code ec;
  // The error_code overload reports failure by returning false instead of throwing. A directory is
  // refused here too.
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = path + ": no such file";
    return false;
  }
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(skipImage, nullptr);
  tinygltf::Model model;
  std::string err, warn;
  const bool binary = std::filesystem::path(path).extension() == ".glb";
  const bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, path)
                         : loader.LoadASCIIFromFile(&model, &err, &warn, path);
  // Trailing newlines and spaces are trimmed so that the message closes neatly with its bracket.
  if (!ok) {
    while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
    error = path + ": not a readable glTF file" + (err.empty() ? "" : " (" + err + ")");
    return false;
  }
  try {
    Builder b{model, {}, {}};
    b.mesh.name = std::filesystem::path(path).stem().string();
    // A negative defaultScene means the file names none, and the first scene is used.
    const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (!model.scenes.empty()) {
      if (sceneIndex >= static_cast<int>(model.scenes.size()))
        throw std::runtime_error("the default scene does not exist");
      for (int n : model.scenes[static_cast<size_t>(sceneIndex)].nodes) b.node(n, identity(), 0);
    } else {
      for (size_t n = 0; n < model.nodes.size(); ++n) b.node(static_cast<int>(n), identity(), 0);
    }
    // An empty slot still begins a sub-mesh, which keeps sub-mesh numbers equal to material
    // indices: with only materials 0 and 2 in use, sub-mesh 1 is empty and 2 stays 2.
    for (auto& slot : b.slots) {
      b.mesh.beginSubMesh();
      for (size_t i = 0; i + 2 < slot.size(); i += 3)
        b.mesh.addTriangle(slot[i], slot[i + 1], slot[i + 2]);
    }
    if (b.mesh.triangleCount() == 0) throw std::runtime_error("no triangles");
    b.mesh.recalculateBounds();
    // validate returns its complaint as text, empty when there is none. The caller's mesh is
    // replaced only after this check.
    if (std::string why = b.mesh.validate(); !why.empty()) throw std::runtime_error(why);
    mesh = std::move(b.mesh);
  } catch (const std::exception& e) {
    error = path + ": " + e.what();
    return false;
  }
  return true;
}

}  // namespace eng
