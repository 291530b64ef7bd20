#include "content/DriveMap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <utility>

#include "content/LevelFile.h"
#include "content/LevelScenes.h"
#include "content/Templates.h"
#include "platform/math/Scalar.h"
#include "platform/physics/Physics.h"

namespace content {
namespace {
// The length of a flat vector: with the square root (exact in every build),
// not std::hypot, which is each C library's own and differs in the last bit
// between the desktop and the browser builds.
float Span(float x, float z) { return std::sqrt(x * x + z * z); }
constexpr float kNothing = -100.0f;  // no ground at all
constexpr float kInfinite = std::numeric_limits<float>::infinity();
// How far the clearance is worked out; further is "far".
constexpr float kFar = 5.0f;
}  // namespace

uint32_t DriveMap::DefaultMask() {
  uint32_t mask = Physics::DefaultRaycastLayers;
  for (int layer : {kTruckLayer, static_cast<int>(Layers::GrabbedObject), static_cast<int>(Layers::Respawn),
                    kDropZoneLayer, kMoverLayer})
    mask &= ~LayerMask::Bit(layer);
  return mask;
}

DriveMap DriveMap::Survey(const Level& level, Options options) {
  DriveMap m;
  m.cell_ = options.cell;
  m.step_ = options.step;
  const uint32_t mask = options.mask ? options.mask : DefaultMask();
  const Vector2 half = level.playAreaSize * 0.5f;
  m.nx_ = static_cast<int>(std::ceil(level.playAreaSize.x / m.cell_)) + 2;
  m.nz_ = static_cast<int>(std::ceil(level.playAreaSize.y / m.cell_)) + 2;
  // Cell (0, 0) lies just outside the play area's corner, so the border
  // cells are outside it.
  m.x0_ = level.playAreaAt.x - half.x - m.cell_ * 0.5f;
  m.z0_ = level.playAreaAt.z - half.y - m.cell_ * 0.5f;
  m.height_.assign(static_cast<size_t>(m.Cells()), kNothing);
  const float quarter = m.cell_ * 0.25f;
  for (int j = 0; j < m.nz_; ++j)
    for (int i = 0; i < m.nx_; ++i) {
      const Vector3 c = m.Middle(m.Index(i, j));
      if (std::fabs(c.x - level.playAreaAt.x) > half.x || std::fabs(c.z - level.playAreaAt.z) > half.y) continue;
      // The highest of four looks inside the cell: a crack narrower than
      // half a cell (between bridge blocks) is road, a piece as thick as a
      // cell is always seen.
      float h = kNothing;
      for (float dx : {-quarter, quarter})
        for (float dz : {-quarter, quarter}) {
          RaycastHit hit;
          if (Physics::Raycast({c.x + dx, 40, c.z + dz}, Vector3::down(), hit, 80, mask, TriggerQuery::Ignore))
            h = std::max(h, hit.point.y);
        }
      // Below the play area's floor is as good as nothing.
      m.height_[static_cast<size_t>(m.Index(i, j))] = h < level.playAreaLowest ? kNothing : h;
    }
  // Edges: a cell with nothing, or one a step too far from a neighbour.
  m.edge_.assign(static_cast<size_t>(m.Cells()), 0);
  for (int j = 0; j < m.nz_; ++j)
    for (int i = 0; i < m.nx_; ++i) {
      const float h = m.height_[static_cast<size_t>(m.Index(i, j))];
      bool edge = h == kNothing || i == 0 || j == 0 || i == m.nx_ - 1 || j == m.nz_ - 1;
      for (int dj = -1; dj <= 1 && !edge; ++dj)
        for (int di = -1; di <= 1 && !edge; ++di) {
          const float n = m.height_[static_cast<size_t>(m.Index(i + di, j + dj))];
          if (std::fabs(n - h) > m.step_) edge = true;
        }
      m.edge_[static_cast<size_t>(m.Index(i, j))] = edge ? 1 : 0;
    }
  // Drops (a river's bank, a pit's rim, a deck's edge) keep a truck further
  // off than walls do: the ground within `dropMargin` of one is an edge
  // too, so a wheel that strays a little stays on top.
  {
    const int r = static_cast<int>(std::ceil(options.dropMargin / m.cell_));
    std::vector<uint8_t> grown = m.edge_;
    for (int j = 1; j + 1 < m.nz_; ++j)
      for (int i = 1; i + 1 < m.nx_; ++i) {
        const float h = m.height_[static_cast<size_t>(m.Index(i, j))];
        bool drop = false;
        for (int dj = -1; dj <= 1 && !drop; ++dj)
          for (int di = -1; di <= 1 && !drop; ++di)
            drop = m.height_[static_cast<size_t>(m.Index(i + di, j + dj))] < h - 1.0f;
        if (!drop) continue;
        for (int dj = -r; dj <= r; ++dj)
          for (int di = -r; di <= r; ++di) {
            const int a = i + di, b = j + dj;
            if (a < 0 || b < 0 || a >= m.nx_ || b >= m.nz_) continue;
            if (Span(static_cast<float>(di), static_cast<float>(dj)) * m.cell_ <= options.dropMargin)
              grown[static_cast<size_t>(m.Index(a, b))] = 1;
          }
      }
    m.edge_ = std::move(grown);
  }
  // The clearance: from each edge cell beside open ground, out to kFar.
  m.clearance_.assign(static_cast<size_t>(m.Cells()), kFar);
  const int r = static_cast<int>(std::ceil(kFar / m.cell_));
  std::vector<std::pair<int, int>> offsets;
  std::vector<float> lengths;
  for (int dj = -r; dj <= r; ++dj)
    for (int di = -r; di <= r; ++di) {
      const float d = std::sqrt(static_cast<float>(di * di + dj * dj)) * m.cell_;
      if (d <= kFar) {
        offsets.emplace_back(di, dj);
        lengths.push_back(d);
      }
    }
  for (int j = 0; j < m.nz_; ++j)
    for (int i = 0; i < m.nx_; ++i) {
      if (!m.edge_[static_cast<size_t>(m.Index(i, j))]) continue;
      bool beside = false;
      for (int dj = -1; dj <= 1 && !beside; ++dj)
        for (int di = -1; di <= 1 && !beside; ++di) {
          const int a = i + di, b = j + dj;
          if (a >= 0 && b >= 0 && a < m.nx_ && b < m.nz_ && !m.edge_[static_cast<size_t>(m.Index(a, b))]) beside = true;
        }
      m.clearance_[static_cast<size_t>(m.Index(i, j))] = 0;
      if (!beside) continue;
      for (size_t k = 0; k < offsets.size(); ++k) {
        const int a = i + offsets[k].first, b = j + offsets[k].second;
        if (a < 0 || b < 0 || a >= m.nx_ || b >= m.nz_) continue;
        float& c = m.clearance_[static_cast<size_t>(m.Index(a, b))];
        c = std::min(c, lengths[k]);
      }
    }
  m.costly_.assign(static_cast<size_t>(m.Cells()), 1.0f);
  return m;
}

void DriveMap::Avoid(const Vector3& middle, const Vector2& half, float times) {
  for (int c = 0; c < Cells(); ++c) {
    const Vector3 p = Middle(c);
    if (std::fabs(p.x - middle.x) <= half.x && std::fabs(p.z - middle.z) <= half.y)
      costly_[static_cast<size_t>(c)] = std::max(costly_[static_cast<size_t>(c)], times);
  }
}

Vector3 DriveMap::Middle(int cell) const {
  const int i = cell % nx_, j = cell / nx_;
  return {x0_ + (static_cast<float>(i) + 0.5f) * cell_,
          height_.empty() ? 0.0f : std::max(0.0f, height_[static_cast<size_t>(cell)]),
          z0_ + (static_cast<float>(j) + 0.5f) * cell_};
}

int DriveMap::CellOf(const Vector3& p) const {
  const int i = static_cast<int>(std::floor((p.x - x0_) / cell_)),
            j = static_cast<int>(std::floor((p.z - z0_) / cell_));
  if (i < 0 || j < 0 || i >= nx_ || j >= nz_) return -1;
  return Index(i, j);
}

bool DriveMap::Inside(const Vector3& p) const { return CellOf(p) >= 0; }

bool DriveMap::Edge(const Vector3& p) const {
  const int c = CellOf(p);
  return c < 0 || edge_[static_cast<size_t>(c)];
}

float DriveMap::Height(const Vector3& p) const {
  const int c = CellOf(p);
  return c < 0 ? kNothing : height_[static_cast<size_t>(c)];
}

float DriveMap::Clearance(const Vector3& p) const {
  const int c = CellOf(p);
  return c < 0 ? 0.0f : clearance_[static_cast<size_t>(c)];
}

DriveMap::Field DriveMap::Costs(const Vector3& from, float clearance, float soft, float near, float tight) const {
  return Costs(std::vector<int>{CellOf(from)}, clearance, soft, near, tight);
}

DriveMap::Field DriveMap::Costs(const std::vector<int>& sources, float clearance, float soft, float near,
                                float tight) const {
  Field f;
  f.cost.assign(static_cast<size_t>(Cells()), kInfinite);
  f.from.assign(static_cast<size_t>(Cells()), -1);
  f.start = sources.empty() ? -1 : sources.front();
  if (f.start < 0) return f;
  const Vector3 start = Middle(f.start);
  auto allowed = [&](int cell) {
    const Vector3 m = Middle(cell);
    const bool close = Span(m.x - start.x, m.z - start.z) < near;
    // (A negative `tight`: anything near the start, edges too.)
    if (close && tight < 0) return true;
    if (edge_[static_cast<size_t>(cell)]) return false;
    const float c = clearance_[static_cast<size_t>(cell)];
    return c >= clearance || (close && c >= tight);
  };
  using Entry = std::pair<float, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  for (int c : sources)
    if (c >= 0) {
      f.cost[static_cast<size_t>(c)] = 0;
      open.push({0.0f, c});
    }
  const float diagonal = std::sqrt(2.0f) * cell_;
  while (!open.empty()) {
    const auto [cost, cell] = open.top();
    open.pop();
    if (cost > f.cost[static_cast<size_t>(cell)]) continue;
    const int i = cell % nx_, j = cell / nx_;
    for (int dj = -1; dj <= 1; ++dj)
      for (int di = -1; di <= 1; ++di) {
        if (!di && !dj) continue;
        const int a = i + di, b = j + dj;
        if (a < 0 || b < 0 || a >= nx_ || b >= nz_) continue;
        const int next = Index(a, b);
        if (!allowed(next)) continue;
        const float c = clearance_[static_cast<size_t>(next)];
        const float close = soft > 0 ? std::max(0.0f, (clearance + soft - c) / soft) : 0.0f;
        const float step = (di && dj ? diagonal : cell_) * (1.0f + 3.0f * close) * costly_[static_cast<size_t>(next)];
        if (cost + step < f.cost[static_cast<size_t>(next)]) {
          f.cost[static_cast<size_t>(next)] = cost + step;
          f.from[static_cast<size_t>(next)] = cell;
          open.push({cost + step, next});
        }
      }
  }
  return f;
}

float DriveMap::CostTo(const Field& field, const Vector3& p) const {
  const int c = CellOf(p);
  return c < 0 || field.cost.empty() ? kInfinite : field.cost[static_cast<size_t>(c)];
}

std::vector<Vector3> DriveMap::Way(const Field& field, const Vector3& to) const {
  std::vector<Vector3> way;
  int c = CellOf(to);
  if (c < 0 || field.cost.empty() || field.cost[static_cast<size_t>(c)] == kInfinite) return way;
  for (int guard = 0; c >= 0 && guard < Cells(); ++guard) {
    way.push_back(Middle(c));
    if (c == field.start) break;
    c = field.from[static_cast<size_t>(c)];
  }
  std::reverse(way.begin(), way.end());
  return way;
}

bool DriveMap::Clear(const Vector3& a, const Vector3& b, float clearance) const {
  const float length = Span(b.x - a.x, b.z - a.z);
  const int steps = std::max(1, static_cast<int>(std::ceil(length / (cell_ * 0.5f))));
  for (int k = 0; k <= steps; ++k) {
    const Vector3 p = a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps));
    const int c = CellOf(p);
    if (c < 0 || edge_[static_cast<size_t>(c)] || clearance_[static_cast<size_t>(c)] < clearance) return false;
  }
  return true;
}

std::vector<Vector3> DriveMap::Straightened(const std::vector<Vector3>& way, float clearance) const {
  if (way.size() < 3) return way;
  std::vector<Vector3> out{way.front()};
  size_t at = 0;
  while (at + 1 < way.size()) {
    size_t next = at + 1;
    for (size_t k = std::min(way.size() - 1, at + 60); k > at + 1; --k)
      if (Clear(way[at], way[k], clearance)) {
        next = k;
        break;
      }
    out.push_back(way[next]);
    at = next;
  }
  return out;
}

bool DriveMap::Fits(const Pose& pose, const Truck& truck) const {
  const float a = pose.yaw * Scalar::Deg2Rad;
  const Vector3 forward(std::sin(a), 0, std::cos(a));
  for (float c : truck.circles) {
    const Vector3 p = pose.at + forward * c;
    const int cell = CellOf(p);
    if (cell < 0 || edge_[static_cast<size_t>(cell)] ||
        clearance_[static_cast<size_t>(cell)] < truck.radius + truck.margin)
      return false;
  }
  return true;
}

bool DriveMap::OnLevelGround(const Pose& pose, const Truck& truck) const {
  const float a = pose.yaw * Scalar::Deg2Rad;
  const Vector3 forward(std::sin(a), 0, std::cos(a));
  float lo = 1e9f, hi = -1e9f;
  for (float c : truck.circles) {
    const float h = Height(pose.at + forward * c);
    lo = std::min(lo, h);
    hi = std::max(hi, h);
  }
  return hi - lo < 0.15f;
}

// A search over poses (a cell and a heading): from each, a metre on a
// circle of the turning radius left, half of it, straight, half right and
// right, forwards or backwards; the cheapest first, guided by the way
// still to go round what is in the way (a plain search of the cells back
// from `towards`).
std::vector<DriveMap::Pose> DriveMap::PlanDrive(const Pose& from, const std::function<bool(const Pose&)>& arrived,
                                                const Vector3& towards, const Truck& truck) const {
  constexpr int kHeadings = 36;
  constexpr float kStep = 1.0f;
  if (Cells() == 0 || CellOf(from.at) < 0) return {};
  // The way still to go from each cell, round what is in the way: to the
  // nearest cell where some heading arrives (a reach is met from a ring of
  // places round the point), else to `towards` itself.
  std::vector<int> goals;
  for (int c = 0; c < Cells(); ++c) {
    if (edge_[static_cast<size_t>(c)]) continue;
    Pose p;
    p.at = Middle(c);
    if (Span(p.at.x - towards.x, p.at.z - towards.z) > 8.0f) continue;
    p.at.y += 0.3f;
    for (int h = 0; h < 12; ++h) {
      p.yaw = 30.0f * static_cast<float>(h);
      if (arrived(p)) {
        goals.push_back(c);
        break;
      }
    }
  }
  if (goals.empty()) goals.push_back(CellOf(towards));
  const Field back = Costs(goals, truck.radius * 0.8f, 0.0f, 3.0f, -1.0f);
  auto togo = [&](const Vector3& p) {
    const float c = CostTo(back, p);
    return std::isfinite(c) ? c : Span(p.x - towards.x, p.z - towards.z) * 3.0f + 30.0f;
  };
  struct Node {
    Pose pose;
    float cost;
    int parent;
    float run;  // metres from the start
  };
  // Near the start the truck may stand closer to things than it would
  // drive by them (it has stopped beside what it reached for): it need only
  // fit there, as wide as it is.
  Truck loose = truck, touching = truck;
  loose.radius = 1.1f;
  loose.margin = 0;
  touching.radius = 0.5f;
  touching.margin = 0;
  // (Its ends may hang over what it backed or nosed up to: a wall, the
  // yard's edge.)
  touching.circles = {-1.2f, 0.0f, 1.2f};
  std::vector<Node> nodes;
  // Poses told apart by a coarse cell (two of the map's a side), a heading
  // of 36 and the way it goes.
  const int kx = (nx_ + 1) / 2, kz = (nz_ + 1) / 2;
  std::vector<int> best(static_cast<size_t>(kx) * kz * kHeadings * 2, -1);
  auto key = [&](const Pose& p) {
    const int c = CellOf(p.at);
    const int i = (c % nx_) / 2, j = (c / nx_) / 2;
    const int h = static_cast<int>(std::lround(p.yaw / (360.0f / kHeadings))) % kHeadings;
    return ((static_cast<size_t>(j) * kx + static_cast<size_t>(i)) * kHeadings +
            static_cast<size_t>((h + kHeadings) % kHeadings)) *
               2 +
           (p.backwards ? 1 : 0);
  };
  using Entry = std::pair<float, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  nodes.push_back({from, 0.0f, -1, 0.0f});
  // The way still to go weighs more than the way come: a way a little
  // longer than the shortest, found with far fewer poses looked at.
  const float greed = 1.3f;
  open.push({greed * togo(from.at), 0});
  const float curvatures[] = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};
  int found = -1;
  for (int looked = 0; !open.empty() && looked < truck.budget; ++looked) {
    const int n = open.top().second;
    open.pop();
    const Node node = nodes[static_cast<size_t>(n)];
    if (n > 0 && arrived(node.pose)) {
      found = n;
      break;
    }
    for (bool backwards : {false, true})
      for (float k : curvatures) {
        // Along the arc in small steps, each checked.
        Pose p = node.pose;
        p.backwards = backwards;
        bool fits = true;
        const int sub = 4;
        for (int i = 0; i < sub && fits; ++i) {
          // The rear axle goes the way the truck faces; the middle is
          // half a wheelbase ahead of it.
          const float ds = (backwards ? -kStep : kStep) / sub;
          float a = p.yaw * Scalar::Deg2Rad;
          const Vector3 rear = p.at + Vector3(std::sin(a), 0, std::cos(a)) * (ds - truck.halfWheelbase);
          p.yaw += k / truck.turningRadius * ds * Scalar::Rad2Deg;
          a = p.yaw * Scalar::Deg2Rad;
          p.at = rear + Vector3(std::sin(a), 0, std::cos(a)) * truck.halfWheelbase;
          fits = Fits(p, node.run < 1.5f ? touching : node.run < 3.0f ? loose : truck);
          // The middle rides 0.3 above the ground (a platform's deck, a ramp).
          if (fits) p.at.y = std::max(0.0f, Height(p.at)) + 0.3f;
        }
        if (!fits) continue;
        while (p.yaw >= 360) p.yaw -= 360;
        while (p.yaw < 0) p.yaw += 360;
        // Backing costs more the more it turns (a truck backs straight well,
        // round a bend less so).
        const float backing = 3.0f + (truck.backwardsCost - 3.0f) * std::fabs(k);
        float cost = node.cost + kStep * (backwards ? backing : 1.0f) * (1.0f + 0.1f * std::fabs(k));
        if (n > 0 && backwards != node.pose.backwards) cost += truck.turnBackCost;
        const float c = Clearance(p.at);
        if (c < truck.radius + 1.0f) cost += (truck.radius + 1.0f - c) * 0.5f;
        if (const int at = CellOf(p.at); at >= 0) cost += kStep * (costly_[static_cast<size_t>(at)] - 1.0f);
        const size_t id = key(p);
        if (best[id] >= 0 && nodes[static_cast<size_t>(best[id])].cost <= cost) continue;
        best[id] = static_cast<int>(nodes.size());
        nodes.push_back({p, cost, n, node.run + kStep});
        open.push({cost + greed * togo(p.at), static_cast<int>(nodes.size()) - 1});
      }
  }
  std::vector<Pose> way;
  for (int n = found; n >= 0; n = nodes[static_cast<size_t>(n)].parent)
    way.push_back(nodes[static_cast<size_t>(n)].pose);
  std::reverse(way.begin(), way.end());
  return way;
}
}  // namespace content
