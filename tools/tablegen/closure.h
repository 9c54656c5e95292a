// The dependency closure of a material: the materials reached by captures and
// promotions, which must be solved before it.
#pragma once

#include <string>
#include <vector>

#include "tablegen/materials.h"

// Registers the material of these letters with everything it depends on and
// appends to order those not yet in it, dependencies first. Materials that the
// strong side can never win are left out.
void requireMaterial(const std::string& strong, const std::string& weak, std::vector<Material*>& order);
