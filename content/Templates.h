#pragma once
// Templates by name (the resources packed with the game), one function per
// family; RegisterContent calls each of them.

// "ParticlesManager" with the pools "Confetti" and "Pop", and the two effect
// templates they are made from.
void RegisterParticleTemplates();

namespace content {
// The crane truck's own layer, named "Truck": it touches neither itself nor
// "GrabbedObject". Detectors, rays and wheel masks leave it out.
constexpr int kTruckLayer = 12;
// Height of the crane truck's origin (the bottom of its chassis) above the
// ground when it rests on its springs: place it there.
constexpr float kCraneTruckRideHeight = 0.3f;
}  // namespace content

// "CraneTruck": the crane truck, TruckController on its root (on the body).
// Per level, set on the controller: usedFixedJointGrabs,
// requiresDropTriggerToDrop and dropTriggerLayermask (0 in the template).
void RegisterCraneTruckTemplate();

namespace content {
// The world a crane truck needs, set by the scene that places one: at least
// 20 solver passes (the jointed chain), and the "Truck" layer touching
// neither itself nor "GrabbedObject". Applying it twice changes nothing.
void ApplyCraneTruckWorld();
}  // namespace content
