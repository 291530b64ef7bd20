#pragma once
// Templates by name (the resources packed with the game), one function per
// family; RegisterContent calls each of them.

// "ParticlesManager" with the pools "Confetti" and "Pop", and the two effect
// templates they are made from.
void RegisterParticleTemplates();
