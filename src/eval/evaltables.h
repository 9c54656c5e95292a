// Masks and constant weight tables of the evaluation.
#pragma once

// Fills the evaluation masks; runs after the attack tables.
void initEvalMasks();
