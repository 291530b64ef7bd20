#pragma once
// The yard as a truck drives it: a grid over the play area, each cell with
// the height of what lies there, looked at from above with ray casts in the
// world as it is now (a placed bridge block is road, a fallen gate is road,
// a river is a drop, an item, a wall or a cart is in the way). Two cells
// whose heights differ by more than a step cannot be crossed between (a
// ramp climbs in small steps, a platform's edge or a wall's side is one big
// one); a cell beside such a crossing is an edge. Every cell knows how far
// its nearest edge is, and the truck's middle keeps a clearance from edges.
//
// The autoplay bot plans its drives on it; the level tests ask it where a
// truck could get to at all (no way round a wall, no gap to squeeze through).
// Obstacles that move (movers) are left out: their timing is the driver's
// business. Thin pieces are seen when at least `cell` thick.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace content {
struct Level;

class DriveMap {
 public:
  struct Options {
    float cell = 0.4f;
    // The highest step the truck drives over (a kerb, a fallen gate, a
    // ramp's slope from cell to cell).
    float step = 0.35f;
    // Where the rays look (the truck, the load on the hook, movers and
    // volumes are left out).
    uint32_t mask = 0;
    // How much further off a drop the truck keeps than a wall.
    float dropMargin = 0.6f;
  };
  // The layers the rays see by default.
  static uint32_t DefaultMask();
  // Looks at the level's play area in the world now.
  static DriveMap Survey(const Level& level, Options options);
  static DriveMap Survey(const Level& level) { return Survey(level, Options{}); }

  bool Inside(const Vector3& p) const;
  // Whether a cell is an edge (or outside): the truck's middle cannot stand there.
  bool Edge(const Vector3& p) const;
  float Height(const Vector3& p) const;
  // Metres from the point to the nearest edge (0 on one; large far away).
  float Clearance(const Vector3& p) const;

  // The costs of driving from `from` to every cell, keeping the truck's
  // middle `clearance` from every edge (`near` metres round the start it
  // may be closer, down to `tight`, to get away from where it stands; a
  // negative `tight` lets it through anything there, edges too);
  // `soft` beyond the clearance the way costs more the closer it is.
  struct Field {
    std::vector<float> cost;  // per cell; infinite where it cannot get
    std::vector<int> from;    // the cell it came from (-1 at the start)
    int start = -1;
  };
  Field Costs(const Vector3& from, float clearance, float soft = 3.0f, float near = 3.0f, float tight = 1.0f) const;
  // The same from several cells at once (the first is the start).
  Field Costs(const std::vector<int>& from, float clearance, float soft = 3.0f, float near = 3.0f,
              float tight = 1.0f) const;
  // The cost to a point (infinite if it cannot get there).
  float CostTo(const Field& field, const Vector3& p) const;
  // The way from the field's start to a point, as points (cell middles).
  std::vector<Vector3> Way(const Field& field, const Vector3& to) const;
  // Whether the straight line between two points keeps `clearance` from
  // every edge and crosses none.
  bool Clear(const Vector3& a, const Vector3& b, float clearance) const;
  // The way shortened: each point joined straight to the furthest one it
  // sees clear.
  std::vector<Vector3> Straightened(const std::vector<Vector3>& way, float clearance) const;

  // A drive planned for the truck as it steers (its turning circle, going
  // forwards and backwards, its whole length clear of every edge): from a
  // pose to one that `arrived` accepts, the way laid as poses a metre apart,
  // each saying whether the truck goes backwards to reach it. Guided
  // towards `towards`. Empty when no way was found within the search's
  // budget.
  struct Pose {
    Vector3 at;
    float yaw = 0;  // degrees, the cab's heading (0: +z; 90: +x)
    bool backwards = false;
  };
  struct Truck {
    // The rear axle's turning circle at the lock the plan allows, and how
    // far it is behind the truck's middle.
    float turningRadius = 9.0f;
    float halfWheelbase = 1.9f;
    // The truck's length covered by circles along its middle line: their
    // places (from its middle, forwards) and radius.
    std::vector<float> circles{-2.4f, -1.2f, 0.0f, 1.2f, 2.4f};
    float radius = 1.3f;
    float margin = 0.25f;
    // A metre backwards costs this many forwards; each change of way this
    // many metres.
    float backwardsCost = 6.0f;
    float turnBackCost = 10.0f;
    int budget = 80000;  // poses looked at, at most
  };
  std::vector<Pose> PlanDrive(const Pose& from, const std::function<bool(const Pose&)>& arrived, const Vector3& towards,
                              const Truck& truck) const;
  std::vector<Pose> PlanDrive(const Pose& from, const std::function<bool(const Pose&)>& arrived,
                              const Vector3& towards) const {
    return PlanDrive(from, arrived, towards, Truck{});
  }
  // Whether the truck fits at a pose (every circle clear of the edges).
  bool Fits(const Pose& pose, const Truck& truck) const;
  // Whether the ground under the truck at a pose is level (not on a slope,
  // where the crane's aim would be off).
  bool OnLevelGround(const Pose& pose, const Truck& truck) const;

  // Makes the ground in a box (its middle and half size, flat) cost
  // `times` as much to drive on (the sweep of a mover: crossed, not
  // lingered on).
  void Avoid(const Vector3& middle, const Vector2& half, float times);

  int Cells() const { return nx_ * nz_; }
  Vector3 Middle(int cell) const;
  int CellOf(const Vector3& p) const;

 private:
  int Index(int i, int j) const { return j * nx_ + i; }
  float x0_ = 0, z0_ = 0, cell_ = 0.4f, step_ = 0.35f;
  int nx_ = 0, nz_ = 0;
  std::vector<float> height_;
  std::vector<uint8_t> edge_;
  std::vector<float> clearance_;
  std::vector<float> costly_;  // per cell, 1 where nothing is avoided
};
}  // namespace content
