#include "tune/fit.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "eval/trace.h"

// Adam's decay rates and the term that keeps its division finite.
static const double adamBeta1 = 0.9;
static const double adamBeta2 = 0.999;
static const double adamEpsilon = 1e-8;
// The range and precision of the search for the logistic's constant.
static const double scalingLow = 0.0, scalingHigh = 10.0, scalingPrecision = 1e-5;
static const int fullPhase = 24;

FitWeights compiledWeights() {
  FitWeights w(2 * weightCount);
  for (int i = 0; i < weightCount; i++) {
    w[2 * i] = evalWeights[i].mg;
    w[2 * i + 1] = evalWeights[i].eg;
  }
  return w;
}

// The score before the draw scale, and the factor the scale applies to it.
static double unscaledScore(const TuneData& data, const TuneEntry& e, const FitWeights& w) {
  double mg = e.fixedMg, eg = e.fixedEg;
  const TuneCoef* c = &data.coefs[e.first];
  for (int i = 0; i < e.count; i++) {
    mg += c[i].value * w[2 * c[i].index];
    eg += c[i].value * w[2 * c[i].index + 1];
  }
  const double r = (mg * e.phase + eg * e.egFactor * (fullPhase - e.phase)) / fullPhase;
  return e.halved ? r / 2 : r;
}

static double scaleFactor(const TuneEntry& e, double unscaled) {
  return (unscaled > 0 ? e.scale[0] : unscaled < 0 ? e.scale[1] : 64) / 64.0;
}

double entryScore(const TuneData& data, const TuneEntry& entry, const FitWeights& weights) {
  const double r = unscaledScore(data, entry, weights);
  return r * scaleFactor(entry, r);
}

double expectedResult(double score, double k) { return 1.0 / (1.0 + std::pow(10.0, -k * score / 400.0)); }

// Runs work(from, to) over [0, n) split into one range per thread.
template <typename Work>
static void splitWork(long n, int threads, Work work) {
  if (threads < 1) threads = 1;
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; t++) pool.emplace_back(work, n * t / threads, n * (t + 1) / threads, t);
  work(0L, n / threads, 0);
  for (auto& th : pool) th.join();
}

double meanError(const TuneData& data, const FitWeights& weights, double k, int threads) {
  const long n = (long)data.entries.size();
  if (n == 0) return 0;
  std::vector<double> sums(threads < 1 ? 1 : threads, 0.0);
  splitWork(n, threads, [&](long from, long to, int t) {
    double sum = 0;
    for (long i = from; i < to; i++) {
      const TuneEntry& e = data.entries[i];
      const double d = e.target - expectedResult(entryScore(data, e, weights), k);
      sum += d * d;
    }
    sums[t] = sum;
  });
  double total = 0;
  for (double s : sums) total += s;
  return total / n;
}

bool readKeptWeights(const std::string& names, std::vector<bool>& kept, std::string& error) {
  kept.assign(weightCount, false);
  size_t at = 0;
  while (at <= names.size()) {
    const size_t comma = std::min(names.find(',', at), names.size());
    const std::string name = names.substr(at, comma - at);
    at = comma + 1;
    if (name == "material") {
      for (int w : {wPawnValue, wKnightValue, wBishopValue, wRookValue, wQueenValue}) kept[w] = true;
      continue;
    }
    if (name == "mobility") {
      for (int w : {wKnightMobility, wBishopMobility, wRookMobility, wQueenMobility}) kept[w] = true;
      continue;
    }
    int g = 0;
    while (g < weightGroupCount && name != weightGroups[g].name) g++;
    if (g == weightGroupCount) {
      error = "no weights named \"" + name + "\"";
      return false;
    }
    for (int i = 0; i < weightGroups[g].count; i++) kept[weightGroups[g].first + i] = true;
  }
  return true;
}

void blendTargets(TuneData& data, double lambda, double k) {
  for (TuneEntry& e : data.entries)
    e.target = e.searched ? (float)(lambda * e.result + (1 - lambda) * expectedResult(e.searchScore, k)) : e.result;
}

double fitScaling(const TuneData& data, const FitWeights& weights, int threads) {
  // The error is unimodal in k: a golden-section search.
  const double ratio = (std::sqrt(5.0) - 1) / 2;
  double a = scalingLow, b = scalingHigh;
  double c = b - ratio * (b - a), d = a + ratio * (b - a);
  double fc = meanError(data, weights, c, threads), fd = meanError(data, weights, d, threads);
  while (b - a > scalingPrecision) {
    if (fc < fd) {
      b = d;
      d = c;
      fd = fc;
      c = b - ratio * (b - a);
      fc = meanError(data, weights, c, threads);
    } else {
      a = c;
      c = d;
      fc = fd;
      d = a + ratio * (b - a);
      fd = meanError(data, weights, d, threads);
    }
  }
  return (a + b) / 2;
}

// Adds the gradient of the squared error of entries [from, to) of order to grad.
static void addGradient(const TuneData& data, const std::vector<long>& order, long from, long to,
                        const FitWeights& w, double k, std::vector<double>& grad) {
  const double logistic = k * std::log(10.0) / 400.0;
  for (long j = from; j < to; j++) {
    const TuneEntry& e = data.entries[order[j]];
    const double r = unscaledScore(data, e, w);
    const double factor = scaleFactor(e, r) * (e.halved ? 0.5 : 1.0);
    const double p = expectedResult(r * scaleFactor(e, r), k);
    // d(error)/d(score), then the score's share of each weight.
    const double g = -2.0 * (e.target - p) * p * (1 - p) * logistic * factor;
    const double gMg = g * e.phase / fullPhase, gEg = g * e.egFactor * (fullPhase - e.phase) / fullPhase;
    const TuneCoef* c = &data.coefs[e.first];
    for (int i = 0; i < e.count; i++) {
      grad[2 * c[i].index] += gMg * c[i].value;
      grad[2 * c[i].index + 1] += gEg * c[i].value;
    }
  }
}

// A fixed shuffle (a linear congruential generator), so that a fit repeats.
static void shuffle(std::vector<long>& order, uint64_t& state) {
  for (long i = (long)order.size() - 1; i > 0; i--) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    std::swap(order[i], order[(long)((state >> 33) % (uint64_t)(i + 1))]);
  }
}

void fitWeights(const TuneData& data, FitWeights& weights, double k, const FitOptions& options,
                const std::function<void(int epoch, double error)>& progress) {
  const long n = (long)data.entries.size();
  const int threads = options.threads < 1 ? 1 : options.threads;
  const size_t size = weights.size();
  const FitWeights initial = weights;
  std::vector<double> m(size, 0.0), v(size, 0.0);
  std::vector<std::vector<double>> grads(threads, std::vector<double>(size));
  std::vector<long> order(n);
  for (long i = 0; i < n; i++) order[i] = i;
  uint64_t state = 0x9E3779B97F4A7C15ULL;
  long step = 0;
  for (int epoch = 1; epoch <= options.epochs && n > 0; epoch++) {
    shuffle(order, state);
    for (long start = 0; start < n; start += options.batchSize) {
      const long end = std::min(n, start + (long)options.batchSize);
      for (auto& g : grads) std::fill(g.begin(), g.end(), 0.0);
      splitWork(end - start, threads, [&](long from, long to, int t) {
        addGradient(data, order, start + from, start + to, weights, k, grads[t]);
      });
      step++;
      const double scale = 1.0 / (double)(end - start);
      const double correction1 = 1 - std::pow(adamBeta1, (double)step);
      const double correction2 = 1 - std::pow(adamBeta2, (double)step);
      for (size_t i = 0; i < size; i++) {
        if (!options.kept.empty() && options.kept[i / 2]) continue;
        double g = 0;
        for (int t = 0; t < threads; t++) g += grads[t][i];
        g = g * scale + 2 * options.hold * (weights[i] - initial[i]);
        m[i] = adamBeta1 * m[i] + (1 - adamBeta1) * g;
        v[i] = adamBeta2 * v[i] + (1 - adamBeta2) * g * g;
        weights[i] -= options.rate * (m[i] / correction1) / (std::sqrt(v[i] / correction2) + adamEpsilon);
      }
    }
    if (progress) progress(epoch, meanError(data, weights, k, threads));
  }
}

std::vector<ScorePair> roundedWeights(const FitWeights& weights) {
  std::vector<ScorePair> out(weightCount);
  for (int i = 0; i < weightCount; i++)
    out[i] = {(int)std::lround(weights[2 * i]), (int)std::lround(weights[2 * i + 1])};
  return out;
}
