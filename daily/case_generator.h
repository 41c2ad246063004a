// Makes up one case of the day at random for a house: victim, killer, weapon and murder room,
// the alibis (pairs of innocent suspects who name each other and one room, the killer's false
// partner and room), and the map with every suspect, object and the murder location placed where
// the detective can walk to it and the look-around can see it.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "daily/house.h"
#include "daily/master_case.h"

namespace quill {

/// The random source of the daily program; one seed gives one day's cases.
using CaseRandom = std::mt19937_64;

/// A whole number from `low` to `high`, the same for a seed on every system.
int DrawNumber(CaseRandom& random, int low, int high);

/// Fills `result` with a fresh case for the house of `legend`. Returns "" or why the house holds
/// no room for a case (too few floor squares the detective can reach and see).
std::string GenerateCase(const HouseLegend& legend, CaseRandom& random, MasterCase& result);

}  // namespace quill
