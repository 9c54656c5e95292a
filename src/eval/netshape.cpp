#include "eval/netshape.h"

NetworkShape plainShape(int hidden) {
  NetworkShape shape;
  shape.hidden = hidden;
  return shape;
}

bool shapeIsValid(const NetworkShape& shape, std::string& reason) {
  if (shape.kingBuckets < 1 || shape.kingBuckets > maxKingBuckets) {
    reason = std::to_string(shape.kingBuckets) + " king buckets, not 1 to " + std::to_string(maxKingBuckets);
    return false;
  }
  if (shape.hidden < minHidden || shape.hidden > maxHidden || shape.hidden % hiddenStep != 0) {
    reason = std::to_string(shape.hidden) + " accumulator values, not a multiple of " + std::to_string(hiddenStep) +
             " from " + std::to_string(minHidden) + " to " + std::to_string(maxHidden);
    return false;
  }
  if (shape.outputBuckets != 1 && shape.outputBuckets != maxOutputBuckets) {
    reason = std::to_string(shape.outputBuckets) + " output buckets, not 1 or " + std::to_string(maxOutputBuckets);
    return false;
  }
  for (int s = 0; s < 64; s++)
    if (shape.kingBucket[s] >= shape.kingBuckets) {
      reason = "king bucket " + std::to_string(shape.kingBucket[s]) + " of " + std::to_string(shape.kingBuckets);
      return false;
    }
  return true;
}

std::string shapeName(const NetworkShape& shape) {
  std::string name = "(" + std::to_string(nnueInputs);
  if (shape.kingBuckets > 1) name += "x" + std::to_string(shape.kingBuckets);
  name += " -> " + std::to_string(shape.hidden) + ")x2 -> " + std::to_string(shape.outputBuckets);
  return shape.mirrored ? name + " mirrored" : name;
}

NetworkBlock networkBlock(const NetworkShape& shape, int kind) {
  const size_t h = (size_t)shape.hidden;
  switch (kind) {
    case featureWeightBlock: return {(size_t)shape.kingBuckets * nnueInputs * h, 2, nnueQA};
    case featureBiasBlock: return {h, 2, nnueQA};
    case outputWeightBlock: return {(size_t)shape.outputBuckets * 2 * h, 2, nnueQB};
    default: return {(size_t)shape.outputBuckets, 4, (int64_t)nnueQA * nnueQB};
  }
}
