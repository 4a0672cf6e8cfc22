/*
 * Turns a building piece's name and material into a template that can fill in an empty game
 * object, and synthesises the sounds pieces make. Each piece function calls MakePiece first for
 * the shared parts, then adds a cached mesh, box colliders, sockets, bounds, support probes and a
 * cost. Meshes and clips live in static maps and are shared, while colliders, sockets and
 * components are made anew for each object. The mesh and the colliders repeat the same sizes in
 * separate calls, so a change of shape must be made in both. The two kind lists are built on first
 * use and returned by reference after that.
 */
#include "game/content/building_models.h"

#include <cmath>
#include <cstring>
#include <map>

#include "building/building_piece.h"
#include "building/socket.h"
#include "core/entity_event_handler.h"
#include "game/content/item_models.h"
#include "game/content/meshes.h"
#include "game/content/sleeping_places.h"
#include "game/content/sounds.h"
#include "game/content/station_models.h"
#include "platform/data/content_cache.h"
#include "platform/math/mathf.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "player/interaction/door.h"
#include "player/vitals/entity_vitals.h"
#include "player/vitals/hitbox.h"

namespace Thornvale::Content {

namespace {

// The material picks colours, costs, resistance, sounds and how blocks are laid, and it becomes
// the _Wood or _Stone ending of cache keys and kind keys.
enum class Stuff { Wood, Stone };

// Neighbouring blocks alternate between main and light so that single planks and stones can be
// told apart; dark goes to the backing seen through the joints and to trim.
struct Look {
  Color main, dark, light;
};
Look LookOf(Stuff s) {
  if (s == Stuff::Wood) return {{0.58f, 0.40f, 0.22f}, {0.40f, 0.26f, 0.13f}, {0.68f, 0.50f, 0.30f}};
  return {{0.56f, 0.55f, 0.52f}, {0.40f, 0.39f, 0.37f}, {0.66f, 0.65f, 0.61f}};
}

// A piece's mesh built from blocks; wood shows planks (alternating shades), stone shows courses
// of blocks with darker joints.
struct Model {
  // Each Model starts its own mesh, and every Block is merged into it, so a finished piece is one
  // mesh however many blocks it has.
  std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>("Piece");
  Stuff stuff;
  Look look;
  explicit Model(Stuff s) : stuff(s), look(LookOf(s)) {}
  void Block(Vector3 centre, Vector3 size, Color c, Vector3 euler = {}) {
    Merge(*mesh, *Box("part", size, c), centre, Quaternion::Euler(euler));
  }
  // A slab along X and Y (a wall's face) made of planks or courses.
  void Panel(Vector3 centre, Vector3 size) {
    if (stuff == Stuff::Wood) {
      // Upright planks with a hair of gap: the grain of a log wall.
      const int n = std::max(1, static_cast<int>(std::round(size.x / 0.3f)));
      // The plank count is rounded and the width is then fitted to it, so planks always fill the
      // panel exactly. A 3 m wall gets 10 planks of 0.3 m, each drawn 0.288 m wide to leave a gap.
      const float w = size.x / static_cast<float>(n);
      for (int i = 0; i < n; ++i)
        Block({centre.x - size.x * 0.5f + w * (static_cast<float>(i) + 0.5f), centre.y, centre.z},
              {w * 0.96f, size.y, size.z}, i % 2 ? look.main : look.light);
      // A backing slab, thinner than the planks, closes the gaps so that one cannot see through
      // the wall; being recessed and dark, it reads as the shadow between planks.
      Block(centre, {size.x * 0.999f, size.y * 0.999f, size.z * 0.9f}, look.dark);
    } else {
      const int rows = std::max(1, static_cast<int>(std::round(size.y / 0.4f)));
      const float h = size.y / static_cast<float>(rows);
      for (int r = 0; r < rows; ++r) {
        const float y = centre.y - size.y * 0.5f + h * (static_cast<float>(r) + 0.5f);
        // Odd rows slide 0.3 m sideways so that upright joints do not line up from one course to
        // the next.
        const float shift = r % 2 ? 0.3f : 0.f;
        const int n = std::max(1, static_cast<int>(std::round(size.x / 0.6f)));
        const float w = size.x / static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
          float x0 = centre.x - size.x * 0.5f + w * static_cast<float>(i) + shift, x1 = x0 + w;
          // Shifted blocks are cut at the panel's edges. In a 3 m row of five 0.6 m stones, the
          // last one of an odd row would run from 2.7 to 3.3 m and is cut to end at 3.0 m.
          x0 = std::max(x0, centre.x - size.x * 0.5f);
          x1 = std::min(x1, centre.x + size.x * 0.5f);
          Block({(x0 + x1) * 0.5f, y, centre.z}, {(x1 - x0) * 0.95f, h * 0.9f, size.z}, (r + i) % 2 ? look.main : look.light);
        }
        // The shift leaves the first 0.3 m of an odd row empty, and a short stone fills it;
        // without it the dark backing would show as a notch at the left edge.
        if (shift > 0) {
          const float x1 = centre.x - size.x * 0.5f + shift;
          Block({(centre.x - size.x * 0.5f + x1) * 0.5f, y, centre.z}, {shift * 0.9f, h * 0.9f, size.z}, look.light);
        }
      }
      Block(centre, {size.x * 0.999f, size.y * 0.999f, size.z * 0.9f}, look.dark);
    }
  }
  // A horizontal slab (foundation top, floor, deck) of boards or flags.
  void Deck(Vector3 centre, Vector3 size) {
    // Boards run along X and are counted along Z: a 3 m deck has 10 wooden boards of 0.3 m or 4
    // stone flags of 0.75 m.
    const int n = std::max(1, static_cast<int>(std::round(size.z / (stuff == Stuff::Wood ? 0.3f : 0.75f))));
    const float d = size.z / static_cast<float>(n);
    for (int i = 0; i < n; ++i)
      Block({centre.x, centre.y, centre.z - size.z * 0.5f + d * (static_cast<float>(i) + 0.5f)},
            {size.x, size.y, d * 0.95f}, i % 2 ? look.main : look.light);
    // The backing is slightly smaller than the deck in all three directions, so its faces do not
    // coincide with those of the boards and flicker against them.
    Block(centre, {size.x * 0.995f, size.y * 0.98f, size.z * 0.995f}, look.dark);
  }
};

// A piece's model is the same in every copy of it: merged from its blocks once (hundreds of them
// for a stone wall) and shared by the template's copies and their looks.
template <class F>
std::shared_ptr<Mesh> PieceMesh(const std::string& key, Stuff s, F build) {
  // The key is the piece name plus the material, so a build function may depend on nothing else:
  // whatever it makes the first time is what later pieces with that key receive.
  static std::map<std::string, std::shared_ptr<Mesh>> meshes;
  std::shared_ptr<Mesh>& mesh = meshes[key + (s == Stuff::Wood ? "_Wood" : "_Stone")];
  if (!mesh) {
    Model m(s);
    // Runs only on the first request for a key. Colliders and other per-object work must therefore
    // stay outside the build function, or later copies would lack them.
    build(m);
    mesh = m.mesh;
  }
  return mesh;
}

// Puts the mesh on a child object, under the root or under a given moving part. The child copies
// the root's layer, so MakePiece must have set that layer before this is called.
void Show(GameObject& root, const std::shared_ptr<Mesh>& mesh, Transform* parent = nullptr) {
  GameObject* go = root.scene()->CreateGameObject("Model", parent ? parent : root.transform());
  go->SetLayer(root.layer());
  go->AddComponent<MeshFilter>()->sharedMesh = mesh;
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(ItemMaterial());
}

// Adds one more box collider to the object, in that object's own space. Calling it repeatedly on
// one root is how stairs and door frames get a compound shape; a tilted box needs a rotated child
// instead.
BoxCollider* Solid(GameObject& on, Vector3 centre, Vector3 size) {
  auto* box = on.AddComponent<BoxCollider>();
  box->SetCenter(centre);
  box->SetSize(size);
  return box;
}

// Makes a child object that marks a place where other pieces can attach. Its yaw turns the
// socket's own axes, so one list of offsets can serve all four sides of a square. The list is
// taken by value and moved into the socket.
Socket* AddSocket(GameObject& root, const char* name, Vector3 at, float yaw, float radius,
                  std::vector<Socket::PieceOffset> offsets) {
  GameObject* go = root.scene()->CreateGameObject(name, root.transform());
  go->SetLayer(LayerMask::Socket);
  go->transform()->SetLocalPosition(at);
  go->transform()->SetLocalRotation(Quaternion::Euler(0, yaw, 0));
  auto* socket = go->AddComponent<Socket>();
  socket->m_Radius = radius;
  socket->m_PieceOffsets = std::move(offsets);
  return socket;
}

// Describes where a named piece goes relative to a socket. The name has no material ending, just
// like the name given to MakePiece, so wood and stone pieces share the same socket entries.
Socket::PieceOffset Offset(const char* piece, Vector3 position, Vector3 euler = {}) {
  Socket::PieceOffset o;
  o.m_Piece = piece;
  o.m_PositionOffset = position;
  o.m_RotationOffset = euler;
  return o;
}

// Four sockets on the edges of a square top at height `y`, each facing out.
void EdgeSockets(GameObject& root, float y, float half, const std::vector<Socket::PieceOffset>& offsets) {
  const float yaws[] = {0, 90, 180, 270};
  for (float yaw : yaws) {
    // Sine gives X and cosine gives Z so that the position agrees with the yaw: at 90 degrees and
    // half 1.5 the socket lies at x = 1.5, z = 0 and its forward axis points along +X, away from
    // the centre.
    const float a = yaw * Mathf::Deg2Rad;
    AddSocket(root, "Edge Socket", {std::sin(a) * half, y, std::cos(a) * half}, yaw, 0.5f, offsets);
  }
}

// Layers that count as support for a piece. The socket layer is left out, so a socket object by
// itself holds nothing up.
const LayerMask kSupportMask =
    LayerMask::Of(LayerMask::Default) | LayerMask::Of(LayerMask::Building) | LayerMask::Of(LayerMask::Terrain);

// Health, the collapse chain's hub, the hit box an axe or a pick finds, and the sounds.
BuildingPiece* MakePiece(GameObject& root, const std::string& name, Stuff stuff) {
  // The layer is set before anything else because Show copies it from the root to the model.
  root.SetLayer(LayerMask::Building);
  auto* hub = root.AddComponent<EntityEventHandler>();
  (void)hub;
  auto* vitals = root.AddComponent<PieceVitals>();
  // A wooden piece gives way to nine blows of a stone axe, a stone one to about seventeen.
  vitals->m_Resistance = stuff == Stuff::Wood ? 0.25f : 0.6f;
  root.AddComponent<HitBox>();
  auto* death = root.AddComponent<PieceDeathHandler>();
  death->m_BreakAudio = SoundPlayer({BuildingClip(stuff == Stuff::Wood ? "break_wood" : "break_stone")});
  death->m_CollapseAudio = SoundPlayer({BuildingClip("collapse")});
  auto* piece = root.AddComponent<BuildingPiece>();
  piece->m_PieceName = name;
  piece->m_RotationAxis = {0, 1, 0};
  piece->m_StabilityCheckMask = kSupportMask;
  piece->m_BuildAudio = SoundPlayer({BuildingClip(stuff == Stuff::Wood ? "build_wood" : "build_stone")});
  return piece;
}

// Stone pieces also take one wood whatever their size, so a stone foundation costs 4 stone and 1
// wood while a wooden one costs 4 wood.
std::vector<RequiredItem> Cost(Stuff stuff, int amount) {
  if (stuff == Stuff::Wood) return {{"Wood", amount}};
  return {{"Stone", amount}, {"Wood", 1}};
}

// The offsets of walls, doorways and windows on an edge socket (standing just inside the edge).
std::vector<Socket::PieceOffset> WallsOnEdge() {
  // Walls are 0.2 m thick, so moving the centre 0.1 m inwards brings the outer face flush with the
  // edge of the foundation or floor.
  return {Offset("Wall", {0, 0, -0.1f}), Offset("Doorway", {0, 0, -0.1f}), Offset("Window", {0, 0, -0.1f})};
}

// The origin lies 1 m below the walking surface: the deck's top is at y = 1 and the solid box
// reaches from -0.5 to 1, which leaves a part to sink into uneven ground.
void Foundation(GameObject& root, Stuff s) {
  BuildingPiece* p = MakePiece(root, "Foundation", s);
  Show(root, PieceMesh("Foundation", s, [s](Model& m) {
         m.Deck({0, 0.9f, 0}, {3, 0.2f, 3});
         if (s == Stuff::Wood) {
           for (float x : {-1.35f, 1.35f})
             for (float z : {-1.35f, 1.35f}) m.Block({x, 0.3f, z}, {0.3f, 1.6f, 0.3f}, m.look.dark);
           m.Block({0, 0.3f, 0}, {2.9f, 1.0f, 2.9f}, m.look.main * 0.8f);
         } else {
           // Panel lays courses along X, so the front and back get stonework and the other two
           // sides show the core's plain faces. The core is 2.8 m deep to fit exactly between the
           // two 0.1 m panels.
           m.Panel({0, 0.3f, 1.45f}, {3, 1.0f, 0.1f});
           m.Panel({0, 0.3f, -1.45f}, {3, 1.0f, 0.1f});
           m.Block({0, 0.3f, 0}, {3, 1.0f, 2.8f}, m.look.dark);
         }
       }));
  Solid(root, {0, 0.25f, 0}, {3, 1.5f, 3});
  p->m_Bounds = {{0, 0.25f, 0}, {3, 1.5f, 3}};
  p->m_NeededSpace = BuildingSpace::Foundation;
  p->m_SpacesToOccupy = {BuildingSpace::Foundation};
  p->m_AllowUnderTerrainMovement = true;
  p->m_EnableTP = true;
  p->m_TPBox = {{0, 0.9f, 0}, {2.8f, 0.2f, 2.8f}};
  // The probe spans y from -0.9 to 0.7, which is 0.4 m deeper than the collider, so it meets the
  // ground beneath even where the foundation stands a little above it.
  p->m_StabilityBoxes = {{{0, -0.1f, 0}, {3.1f, 1.6f, 3.1f}}};
  p->m_RequiredItems = Cost(s, 4);
  std::vector<Socket::PieceOffset> edge = WallsOnEdge();
  // The sockets sit at the top, y = 1, and half a side from the centre. Going down 1 and out
  // another 1.5 puts the neighbour's origin level with this one and 3 m away, so the two squares
  // meet edge to edge.
  edge.push_back(Offset("Foundation", {0, -1, 1.5f}));
  edge.push_back(Offset("Pillar", {0, 0, -0.15f}));
  EdgeSockets(root, 1, 1.5f, edge);
  AddSocket(root, "Centre Socket", {0, 1, 0}, 0, 0.5f, {Offset("Stairs", {0, 0, 0}), Offset("Pillar", {0, 0, 0})});
}

// Unlike the foundation, the origin is at the top surface and the slab hangs 0.25 m below it, so
// edge sockets sit at y = 0 and a neighbouring platform needs no height offset.
void Platform(GameObject& root, Stuff s) {
  BuildingPiece* p = MakePiece(root, "Platform", s);
  Show(root, PieceMesh("Platform", s, [](Model& m) { m.Deck({0, -0.125f, 0}, {3, 0.25f, 3}); }));
  Solid(root, {0, -0.125f, 0}, {3, 0.25f, 3});
  p->m_Bounds = {{0, -0.125f, 0}, {3, 0.25f, 3}};
  p->m_NeededSpace = BuildingSpace::Floor;
  p->m_SpacesToOccupy = {BuildingSpace::Floor};
  p->m_OutOfGroundHeight = 3;
  // The probe runs from y = -0.5 to -0.2, starting just inside the slab's underside and reaching
  // 0.25 m below it, where a pillar's head would be.
  p->m_StabilityBoxes = {{{0, -0.35f, 0}, {3.0f, 0.3f, 3.0f}}};
  p->m_RequiredItems = Cost(s, 3);
  std::vector<Socket::PieceOffset> edge = WallsOnEdge();
  edge.push_back(Offset("Platform", {0, 0, 1.5f}));
  EdgeSockets(root, 0, 1.5f, edge);
}

// One function serves walls, doorways and windows because they share bounds, occupied space, probe
// and top socket. The name selects the openings and is also the mesh key, so the three never share
// a mesh. Any name other than Wall or Doorway is built as a window.
void Wall(GameObject& root, Stuff s, const char* name) {
  BuildingPiece* p = MakePiece(root, name, s);
  const std::string kind = name;
  const std::shared_ptr<Mesh> mesh = PieceMesh(kind, s, [&kind](Model& m) {
    if (kind == "Wall") {
      m.Panel({0, 1.5f, 0}, {3, 3, 0.2f});
    } else if (kind == "Doorway") {
      // An opening 1.1 m wide and 2.2 m high in the middle.
      m.Panel({-0.975f, 1.5f, 0}, {1.05f, 3, 0.2f});
      // The side panels run from the outer edges to x = -0.45 and 0.45, and the lintel fills the
      // space between them from y = 2.2 to the top at 3.
      m.Panel({0.975f, 1.5f, 0}, {1.05f, 3, 0.2f});
      m.Panel({0, 2.6f, 0}, {0.9f, 0.8f, 0.2f});
      m.Block({0, 2.24f, 0}, {1.3f, 0.1f, 0.26f}, m.look.dark);
    } else {
      // A window 1.2 m wide from 1 m to 2 m high, with a cross of bars.
      m.Panel({0, 0.5f, 0}, {3, 1, 0.2f});
      m.Panel({0, 2.5f, 0}, {3, 1, 0.2f});
      m.Panel({-0.9f, 1.5f, 0}, {1.2f, 1, 0.2f});
      m.Panel({0.9f, 1.5f, 0}, {1.2f, 1, 0.2f});
      m.Block({0, 1.5f, 0}, {0.06f, 1, 0.08f}, m.look.dark);
      m.Block({0, 1.5f, 0}, {0.6f, 0.06f, 0.08f}, m.look.dark);
    }
  });
  if (kind == "Wall") {
    Solid(root, {0, 1.5f, 0}, {3, 3, 0.2f});
  } else if (kind == "Doorway") {
    // The colliders follow the panels one by one instead of using a single box, which would block
    // the opening. The trim above it has no collider.
    Solid(root, {-0.975f, 1.5f, 0}, {1.05f, 3, 0.2f});
    Solid(root, {0.975f, 1.5f, 0}, {1.05f, 3, 0.2f});
    Solid(root, {0, 2.6f, 0}, {0.9f, 0.8f, 0.2f});
    // No other socket made here offers a Door, and the door piece requires a socket, so doors
    // belong in doorways.
    AddSocket(root, "Door Socket", {0, 0, 0}, 0, 0.4f, {Offset("Door", {0, 0, 0})});
  } else {
    Solid(root, {0, 0.5f, 0}, {3, 1, 0.2f});
    Solid(root, {0, 2.5f, 0}, {3, 1, 0.2f});
    Solid(root, {-0.9f, 1.5f, 0}, {1.2f, 1, 0.2f});
    Solid(root, {0.9f, 1.5f, 0}, {1.2f, 1, 0.2f});
  }
  Show(root, mesh);
  p->m_Bounds = {{0, 1.5f, 0}, {3, 3, 0.2f}};
  p->m_NeededSpace = BuildingSpace::Wall;
  p->m_SpacesToOccupy = {BuildingSpace::Wall};
  p->m_RequiresSockets = true;
  // A low strip around the foot, reaching 0.15 m below it to find what the wall stands on. It
  // stops 0.3 m short of each end, so it does not extend to whatever stands beside the wall.
  p->m_StabilityBoxes = {{{0, 0, 0}, {2.4f, 0.3f, 0.3f}}};
  p->m_RequiredItems = Cost(s, kind == "Window" ? 3 : 3);
  // A wall stands 1.4 m from the centre of its square (1.5 less the 0.1 inset), so moving a floor
  // or roof back by 1.4 centres it over that square. An upper wall needs no offset and stands
  // directly on this one.
  AddSocket(root, "Top Socket", {0, 3, 0}, 0, 0.5f,
            {Offset("Wall", {0, 0, 0}), Offset("Doorway", {0, 0, 0}), Offset("Window", {0, 0, 0}),
             Offset("Floor", {0, 0, -1.4f}), Offset("Roof", {0, 0, -1.4f})});
}

void DoorPiece(GameObject& root, Stuff s) {
  BuildingPiece* p = MakePiece(root, "Door", s);
  // The leaf hangs on a hinge at its left edge and swings on it.
  GameObject* hinge = root.scene()->CreateGameObject("Leaf", root.transform());
  hinge->SetLayer(LayerMask::Building);
  // The pivot is at x = -0.52 and the leaf's mesh and collider are centred 0.52 m from it, so the
  // closed leaf is centred in the doorway yet turns about its edge.
  hinge->transform()->SetLocalPosition({-0.52f, 0, 0});
  Show(root,
       PieceMesh("Door", s,
                 [](Model& m) {
                   m.Panel({0.52f, 1.07f, 0}, {1.02f, 2.12f, 0.08f});
                   m.Block({0.9f, 1.05f, 0.06f}, {0.06f, 0.06f, 0.08f}, Color{0.2f, 0.2f, 0.22f});
                 }),
       hinge->transform());
  // The collider sits on the hinge object, not the root, so it swings with the leaf and leaves the
  // way free when the door is open.
  auto* leaf = Solid(*hinge, {0.52f, 1.07f, 0}, {1.02f, 2.12f, 0.08f});
  auto* door = hinge->AddComponent<Building::Door>();
  door->m_Model = hinge->transform();
  door->m_Collider = leaf;
  door->m_OpenRotation = {0, -100, 0};
  door->m_DoorOpen = SoundPlayer({StationClip("lid_open")});
  door->m_DoorClose = SoundPlayer({StationClip("lid_close")});
  p->m_Bounds = {{0, 1.07f, 0}, {1.02f, 2.12f, 0.1f}};
  p->m_NeededSpace = BuildingSpace::Door;
  p->m_SpacesToOccupy = {BuildingSpace::Door};
  p->m_RequiresSockets = true;
  // The probe lies above the leaf, from y = 2.14 to 2.30, while the leaf ends at 2.13. It meets
  // the doorway's lintel, so the door depends on its frame and not on the floor.
  p->m_StabilityBoxes = {{{0, 2.22f, 0}, {0.6f, 0.16f, 0.2f}}};
  p->m_RequiredItems = Cost(s, 2);
}

void Pillar(GameObject& root, Stuff s) {
  BuildingPiece* p = MakePiece(root, "Pillar", s);
  Show(root, PieceMesh("Pillar", s, [](Model& m) {
         m.Block({0, 1.5f, 0}, {0.3f, 3, 0.3f}, m.look.main);
         m.Block({0, 2.95f, 0}, {0.38f, 0.1f, 0.38f}, m.look.dark);
         m.Block({0, 0.05f, 0}, {0.38f, 0.1f, 0.38f}, m.look.dark);
       }));
  Solid(root, {0, 1.5f, 0}, {0.3f, 3, 0.3f});
  p->m_Bounds = {{0, 1.5f, 0}, {0.3f, 3, 0.3f}};
  p->m_NeededSpace = BuildingSpace::Pillar;
  p->m_SpacesToOccupy = {BuildingSpace::Pillar};
  p->m_StabilityBoxes = {{{0, 0, 0}, {0.4f, 0.3f, 0.4f}}};
  p->m_RequiredItems = Cost(s, 1);
  // A platform's origin is its top surface, so it is raised by its 0.25 m thickness to rest on the
  // pillar; a floor's origin is its underside and needs no lift.
  AddSocket(root, "Top Socket", {0, 3, 0}, 0, 0.4f, {Offset("Platform", {0, 0.25f, 0}), Offset("Floor", {0, 0, 0})});
}

void Stairs(GameObject& root, Stuff s) {
  BuildingPiece* p = MakePiece(root, "Stairs", s);
  // Ten steps up to the next storey, 0.3 m each, climbing towards the front.
  auto step = [](int i) { return std::pair{0.3f * static_cast<float>(i + 1), -1.35f + 0.3f * static_cast<float>(i)}; };
  // Mesh and colliders both use the step function, which gives a tread's height and depth
  // position: step 0 is 0.3 m high at z = -1.35 and step 9 is 3 m high at z = 1.35, the height of
  // a wall.
  const std::shared_ptr<Mesh> mesh = PieceMesh("Stairs", s, [&step](Model& m) {
    for (int i = 0; i < 10; ++i) {
      const auto [h, z] = step(i);
      m.Block({0, h - 0.05f, z}, {1.4f, 0.1f, 0.3f}, i % 2 ? m.look.main : m.look.light);
      m.Block({0, (h - 0.1f) * 0.5f, z}, {1.3f, h - 0.1f, 0.28f}, m.look.dark);
    }
  });
  for (int i = 0; i < 10; ++i) {
    const auto [h, z] = step(i);
    // Each collider is a column from the ground up to its tread, so there is no hollow under the
    // stairs to walk or fall into.
    Solid(root, {0, h * 0.5f, z}, {1.4f, h, 0.3f});
  }
  Show(root, mesh);
  p->m_Bounds = {{0, 1.5f, 0}, {1.4f, 3, 3}};
  p->m_NeededSpace = BuildingSpace::InnerStairs;
  p->m_SpacesToOccupy = {BuildingSpace::InnerStairs};
  p->m_RequiresSockets = true;
  p->m_StabilityBoxes = {{{0, 0, 0}, {1.2f, 0.3f, 2.8f}}};
  p->m_RequiredItems = Cost(s, 4);
}

// The origin is at the underside, so a floor placed on a wall's top socket rests on it, and its
// own edge sockets sit at y = 0.2 on the walking surface.
void Floor(GameObject& root, Stuff s) {
  BuildingPiece* p = MakePiece(root, "Floor", s);
  Show(root, PieceMesh("Floor", s, [](Model& m) { m.Deck({0, 0.1f, 0}, {3, 0.2f, 3}); }));
  Solid(root, {0, 0.1f, 0}, {3, 0.2f, 3});
  p->m_Bounds = {{0, 0.1f, 0}, {3, 0.2f, 3}};
  p->m_NeededSpace = BuildingSpace::Floor;
  p->m_SpacesToOccupy = {BuildingSpace::Floor};
  p->m_RequiresSockets = true;
  // The probe extends 0.15 m past every side and 0.15 m below the underside, so it touches walls
  // under the edges as well as floors lying beside it.
  p->m_StabilityBoxes = {{{0, 0, 0}, {3.3f, 0.3f, 3.3f}}};
  p->m_RequiredItems = Cost(s, 3);
  std::vector<Socket::PieceOffset> edge = WallsOnEdge();
  // Edge sockets are on the top surface but a floor's origin is at its bottom, so 0.2 m is taken
  // off again to keep neighbouring floors level.
  edge.push_back(Offset("Floor", {0, -0.2f, 1.5f}));
  EdgeSockets(root, 0.2f, 1.5f, edge);
}

void Roof(GameObject& root, Stuff s) {
  BuildingPiece* p = MakePiece(root, "Roof", s);
  // A gable over the whole square: two slopes meeting at a ridge 1.2 m up, eaves overhanging.
  const float run = 1.7f, rise = 1.2f, slope = std::sqrt(run * run + rise * rise);
  // The pitch comes from the same run and rise as the slope length: 1.7 and 1.2 give a slab about
  // 2.08 m long tilted by about 35 degrees. The run exceeds the 1.5 m half-width by 0.2 m, which
  // makes the eaves.
  const float pitch = std::atan2(rise, run) * Mathf::Rad2Deg;
  auto side = [&](int sign) {
    // Gives the middle of one slope and its tilt. Both the mesh and the colliders take them from
    // here, so what is seen and what is solid stay aligned; the sign mirrors position and tilt
    // together.
    return std::pair{Vector3{0, rise * 0.5f + 0.06f, -static_cast<float>(sign) * run * 0.5f},
                     Vector3{static_cast<float>(sign) * -pitch, 0, 0}};
  };
  const std::shared_ptr<Mesh> mesh = PieceMesh("Roof", s, [&](Model& m) {
    for (int sign : {-1, 1}) {
      const auto [centre, euler] = side(sign);
      // The boards are laid flat in a separate model and merged as a whole with one tilt, because
      // Deck can only place them level.
      Model panel(s);
      panel.Deck({}, {3.3f, 0.12f, slope});
      Merge(*m.mesh, *panel.mesh, centre, Quaternion::Euler(euler));
    }
    m.Block({0, rise + 0.08f, 0}, {3.4f, 0.14f, 0.16f}, m.look.dark);
    // The gable ends, closed with a triangle of boards (steps of shrinking panels).
    for (float x : {-1.5f, 1.5f})
      for (int i = 0; i < 4; ++i) {
        // h is the height left up to the ridge, and the board's width shrinks in proportion: the
        // lowest board is 3.23 m wide, the highest about 0.81 m, each 0.3 m high.
        const float h = rise * (1 - static_cast<float>(i) / 4.f);
        m.Block({x, rise * static_cast<float>(i) / 4.f + rise / 8.f, 0}, {0.1f, rise / 4.f, run * 2 * h / rise * 0.95f},
                i % 2 ? m.look.main : m.look.light);
      }
  });
  for (int sign : {-1, 1}) {
    const auto [centre, euler] = side(sign);
    // A box collider follows its object's axes, so each tilted slope needs a rotated child of its
    // own.
    GameObject* half = root.scene()->CreateGameObject("Slope", root.transform());
    half->SetLayer(LayerMask::Building);
    half->transform()->SetLocalPosition(centre);
    half->transform()->SetLocalRotation(Quaternion::Euler(euler));
    Solid(*half, {}, {3.3f, 0.12f, slope});
  }
  Show(root, mesh);
  // A flat box across the base, 0.1 m thick, makes the underside solid between the two slopes.
  Solid(root, {0, 0.05f, 0}, {3, 0.1f, 3});
  p->m_Bounds = {{0, 0.6f, 0}, {3, 1.2f, 3}};
  p->m_NeededSpace = BuildingSpace::Roof;
  p->m_SpacesToOccupy = {BuildingSpace::Roof};
  p->m_RequiresSockets = true;
  p->m_StabilityBoxes = {{{0, 0, 0}, {3.3f, 0.3f, 3.3f}}};
  p->m_RequiredItems = Cost(s, 4);
}

// A station, box or bed as a piece: its own template plus the piece's life and a probe below it.
TemplateRef Placeable(const std::string& objectName, TemplateRef station) {
  // The station's own template runs first, so that its colliders exist when they are measured
  // below.
  return MakeTemplate(objectName, [station](GameObject& root) {
    station->Build(root);
    // The material given here sets the breaking sound and a resistance of 0.25. The resistance is
    // then replaced by 0.5 and the building sound further down, so those lines must stay after
    // this call.
    BuildingPiece* p = MakePiece(root, "Placeable", Stuff::Wood);
    // Stations are only moved by breaking them: their contents' keys live with them.
    root.GetComponent<PieceVitals>()->m_Resistance = 0.5f;
    Bounds b;
    bool any = false;
    for (Collider* c : root.GetComponentsInChildren<Collider>()) {
      if (auto* box = dynamic_cast<BoxCollider*>(c)) {
        Bounds local(box->center(), box->size());
        // The first box replaces the default bounds and later ones enlarge them; otherwise the
        // default value would be counted as part of the station's size.
        if (!any) b = local; else b.Encapsulate(local);
        any = true;
      }
    }
    // With no box collider to measure, a default of 0.8 by 0.6 by 0.8 m resting on the ground is
    // used, so the piece still has a size for placement.
    if (!any) b = Bounds({0, 0.3f, 0}, {0.8f, 0.6f, 0.8f});
    p->m_Bounds = b;
    p->m_StabilityBoxes = {{{0, 0, 0}, {0.5f, 0.3f, 0.5f}}};
    p->m_BuildAudio = SoundPlayer({BuildingClip("build_stone")});
  });
}

template <class F>
TemplateRef PieceTemplate(const std::string& name, Stuff s, F build) {
  // Material and build function are captured by value, so the template does not depend on the
  // caller's variables when it later runs.
  return MakeTemplate(name, [s, build](GameObject& root) { build(root, s); });
}

}  // namespace

const std::vector<PieceKind>& BuildingPieceKinds() {
  static const std::vector<PieceKind> kinds = [] {
    std::vector<PieceKind> k;
    for (Stuff s : {Stuff::Wood, Stuff::Stone}) {
      const std::string suffix = s == Stuff::Wood ? "_Wood" : "_Stone", word = s == Stuff::Wood ? "Wood " : "Stone ";
      // The material ending goes into the kind key and the template name, and the word goes before
      // the label: Wall gives Wall_Wood and Wood Wall. Saved records use the kind key, so renaming
      // a base name here breaks the link to pieces already saved.
      auto add = [&](const char* base, const char* category, auto build) {
        k.push_back({base + suffix, word + base, category, PieceTemplate(base + suffix, s, build)});
      };
      add("Foundation", "Base", Foundation);
      add("Platform", "Base", Platform);
      add("Pillar", "Base", Pillar);
      // Wall takes a third argument, so small lambdas fix it to give the three variants the same
      // signature as the other piece functions.
      add("Wall", "Walls", [](GameObject& r, Stuff st) { Wall(r, st, "Wall"); });
      add("Doorway", "Walls", [](GameObject& r, Stuff st) { Wall(r, st, "Doorway"); });
      add("Window", "Walls", [](GameObject& r, Stuff st) { Wall(r, st, "Window"); });
      add("Door", "Walls", DoorPiece);
      add("Floor", "Floors", Floor);
      add("Stairs", "Floors", Stairs);
      add("Roof", "Roofs", Roof);
    }
    return k;
  }();
  return kinds;
}

const std::vector<PlaceableKind>& PlaceableKinds() {
  // The first two strings are lookup keys and must match the item's world object name and the
  // saved record exactly, spaces and underscores included; the name passed to Placeable is the
  // template's own.
  static const std::vector<PlaceableKind> kinds = {
      {"Campfire", "Campfire", Placeable("Campfire", CampfireTemplate())},
      {"Furnace", "Furnace", Placeable("Furnace", FurnaceTemplate())},
      {"Anvil", "Anvil", Placeable("Anvil", AnvilTemplate())},
      {"Storage Box", "Storage_Box", Placeable("Storage Box", StorageBoxTemplate())},
      {"Wooden_Bed", "Wooden_Bed", Placeable("Wooden Bed", BedTemplate())},
      {"Sleeping_Bag", "Sleeping_Bag", Placeable("Sleeping Bag", SleepingBagTemplate())}};
  return kinds;
}

// ---- sounds ----

namespace {

std::vector<float> MakeBuildingSamples(const std::string& name) {
  const float rate = static_cast<float>(kGeneratedSampleRate);
  // The seed depends on the name alone, so a sound comes out the same each time it is generated
  // and a cached copy equals a fresh one. Names with the same length and first letter share a
  // noise sequence.
  Random random{static_cast<unsigned>(name.size()) * 104729u + static_cast<unsigned>(name[0])};
  std::vector<float> s;
  // Adds a struck sound to what is already in the buffer: a sine mixed with noise under an
  // exponential fade. The buffer must have its full length beforehand, since knocks are cut at its
  // end and an empty buffer stays empty.
  auto knock = [&](float at, float hz, float decay, float gain, float noise) {
    const size_t start = static_cast<size_t>(at * rate);
    for (size_t i = start; i < s.size(); ++i) {
      const float t = static_cast<float>(i - start) / rate;
      const float e = std::exp(-t * decay);
      // Below this level the rest is inaudible, so the loop ends early: with a decay of 28 that
      // happens after about 0.33 s.
      if (e < 1e-4f) break;
      s[i] += gain * e * (std::sin(2 * Mathf::PI * hz * t) + noise * random.Range(-1.f, 1.f));
    }
  };
  if (name == "build_wood") {
    // Two hammer knocks on timber.
    s.assign(static_cast<size_t>(rate * 0.6f), 0.f);
    knock(0, 180, 28, 0.55f, 0.5f);
    knock(0.22f, 210, 30, 0.45f, 0.5f);
  } else if (name == "build_stone") {
    // Stone set on stone: a dull thud and a short grit of scraping.
    s.assign(static_cast<size_t>(rate * 0.7f), 0.f);
    knock(0, 90, 18, 0.6f, 0.3f);
    for (size_t i = static_cast<size_t>(rate * 0.05f); i < static_cast<size_t>(rate * 0.35f); ++i)
      s[i] += 0.12f * random.Range(-1.f, 1.f) * std::exp(-(static_cast<float>(i) / rate - 0.05f) * 9);
  } else if (name == "break_wood") {
    // Splintering: a crack followed by a scatter of small snaps.
    s.assign(static_cast<size_t>(rate * 0.9f), 0.f);
    knock(0, 400, 40, 0.6f, 1.5f);
    // Nine snaps start about 0.07 s apart with a little random delay, so they do not sound
    // mechanical. The last begins by 0.64 s and fades within 0.12 s, inside the 0.9 s buffer.
    for (int k = 0; k < 9; ++k) knock(0.05f + 0.07f * static_cast<float>(k) + random.Range(0.f, 0.03f), random.Range(500.f, 1200.f), 80, 0.18f, 1.2f);
  } else if (name == "break_stone") {
    s.assign(static_cast<size_t>(rate * 1.0f), 0.f);
    // A heavy, noisy thud first, then seven lighter chips every 0.1 s at random pitches, like
    // fragments falling after the break.
    knock(0, 120, 14, 0.6f, 1.0f);
    for (int k = 0; k < 7; ++k) knock(0.1f + 0.1f * static_cast<float>(k), random.Range(200.f, 500.f), 45, 0.2f, 1.0f);
  } else if (name == "collapse") {
    // A long low rumble with heavy thuds in it: a structure coming down.
    s.assign(static_cast<size_t>(rate * 2.0f), 0.f);
    float low = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = static_cast<float>(i) / rate;
      // Each sample moves only 2 percent of the way towards fresh noise, which smooths away the
      // high frequencies and leaves a rumble. It also makes the signal weak, hence the gain of 2.5
      // below.
      low += (random.Range(-1.f, 1.f) - low) * 0.02f;
      // This assigns rather than adds, so the rumble must be written before the thuds or it would
      // erase them.
      s[i] = 2.5f * low * std::exp(-t * 1.5f);
    }
    for (int k = 0; k < 5; ++k) knock(0.1f + 0.3f * static_cast<float>(k), random.Range(60.f, 110.f), 10, 0.35f, 0.6f);
  } else {
    return {};
  }
  // Overlapping parts can exceed full scale: the first crack of break_wood can reach 0.6 * (1 +
  // 1.5) = 1.5. Limiting keeps the samples within -1 to 1 for the conversion to 16 bits.
  for (float& v : s) v = std::max(-1.f, std::min(1.f, v));
  return s;
}

}  // namespace

// Looks for a clip in memory, then in the content cache, and synthesises it last. An unknown name
// yields null and is not remembered, so it goes through the same search on each call.
AudioClipRef BuildingClip(const std::string& name) {
  static std::map<std::string, AudioClipRef> clips;
  if (auto it = clips.find(name); it != clips.end()) return it->second;
  std::uint64_t key = ContentCache::Hash(THORNVALE_CONTENT_GENERATOR);
  // The generator, sample format, rate and name all enter the key, so changing one of them leads
  // to a new entry instead of reading old data in the wrong form.
  key = ContentCache::Hash("building sound pcm16 mono " + std::to_string(kGeneratedSampleRate) + " " + name, key);
  std::vector<std::uint8_t> bytes;
  AudioClipRef clip;
  // An entry that is empty or has an odd number of bytes cannot be 16-bit samples; it is treated
  // as a miss and the sound is made again and stored under the same key.
  if (ContentCache::Load("sound", key, bytes) && !bytes.empty() && bytes.size() % sizeof(std::int16_t) == 0) {
    std::vector<std::int16_t> pcm(bytes.size() / sizeof(std::int16_t));
    std::memcpy(pcm.data(), bytes.data(), bytes.size());
    clip = AudioClip::CreatePcm16(name, std::move(pcm), 1, kGeneratedSampleRate);
  } else {
    std::vector<float> samples = MakeBuildingSamples(name);
    if (samples.empty()) return nullptr;
    clip = AudioClip::Create(name, samples, 1, kGeneratedSampleRate);
    // The clip's own 16-bit samples are stored, not the floats, so a later run loads exactly what
    // this one plays. The check is needed because the clip's data is read here.
    if (clip)
      ContentCache::Store("sound", key,
                          std::span(reinterpret_cast<const std::uint8_t*>(clip->data().data()),
                                    clip->data().size() * sizeof(std::int16_t)));
  }
  clips[name] = clip;
  return clip;
}

}  // namespace Thornvale::Content
