#!/usr/bin/env node
// Runs the core library's benchmarks beside the same workloads in node and in
// node --jitless, and prints the three columns and the ratios in one run.
// node is a measuring tool here, never a dependency of the build or the
// suite.
//
//   node bench/node/compare.js [--build DIR] [--filter REGEX] [--rounds N]
//
// Every bench/node/NAME-workloads.js is run. Its counterpart is the
// benchmark program build/bench/*Bench whose name starts with NAME (case
// aside): text-workloads.js beside TextNativesBench, regexp-workloads.js
// beside RegExpBench. Rows pair by name, compared without case and
// punctuation. A workloads file either exports its workloads, an array of
// {name, setup(), run(input)} or an object of name: function, which are timed
// here (the median of repeated runs after one warm-up run), or prints its
// own timings when it is run (or loaded), one per line, as JSON ({"name": ..., "ms": ...}) or
// as "name: 1.25 ms" (ns, us, µs, ms and s are understood).
// The benchmark programs must be configured with -DBUILD_BENCHMARKS=ON and
// built; a program that is missing leaves its column empty.
//
// On a shared machine the speed of every side can change by half between
// one minute and the next, so a ratio of times taken minutes apart says
// little. With --rounds N each workloads file is timed N times over, the
// three columns one after the other in every round (in an order that turns
// from round to round); a column shows the median of its rounds, a ratio
// the median of the ratios within a round, where both sides met about the
// same machine.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');

const kMinimumRuns = 3;
const kMaximumRuns = 50;
const kTimeBudgetMs = 1000;

// ---- Timing a workloads module (in a child node, with or without --jitless) ----

function workloadsOf(exported) {
  if (Array.isArray(exported)) {
    return exported.filter((w) => w && typeof w.name === 'string' && typeof w.run === 'function');
  }
  if (exported && typeof exported === 'object') {
    return Object.entries(exported)
        .filter(([, run]) => typeof run === 'function')
        .map(([name, run]) => ({name, run}));
  }
  return [];
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function timeWorkloads(exported, filter) {
  const workloads = workloadsOf(exported);
  const results = {};
  for (const workload of workloads) {
    if (filter && !filter.test(workload.name)) continue;
    const input = workload.setup ? workload.setup() : undefined;
    workload.run(input);
    const times = [];
    let total = 0;
    while (times.length < kMinimumRuns || (total < kTimeBudgetMs && times.length < kMaximumRuns)) {
      const start = process.hrtime.bigint();
      workload.run(input);
      const ms = Number(process.hrtime.bigint() - start) / 1e6;
      times.push(ms);
      total += ms;
    }
    results[workload.name] = median(times);
  }
  return results;
}

// ---- Reading timings a workloads file prints itself ----

const kUnitsInMs = {ns: 1e-6, us: 1e-3, 'µs': 1e-3, ms: 1, s: 1000};

function parsePrintedTimings(output) {
  const results = {};
  for (const line of output.split('\n')) {
    const trimmed = line.trim();
    if (trimmed.startsWith('{')) {
      try {
        const record = JSON.parse(trimmed);
        const unit = Object.keys(kUnitsInMs).find((u) => typeof record[u] === 'number');
        if (typeof record.name === 'string' && unit) results[record.name] = record[unit] * kUnitsInMs[unit];
      } catch (e) {
        // Not a record: some other output.
      }
      continue;
    }
    const match = /^(\S+?)[:\s]+([0-9.]+(?:e[-+]?\d+)?)\s*(ns|us|µs|ms|s)\b/i.exec(trimmed);
    if (match) results[match[1]] = Number(match[2]) * kUnitsInMs[match[3].toLowerCase()];
  }
  return results;
}

// The workloads file is loaded in a child node (with or without --jitless):
// one that exports workloads has them timed there and the results come
// back on a marked line; one that does not has printed its own timings
// while it loaded.
const kResultMark = '@@compare ';

function nodeTimings(file, jitless, filter) {
  const args = [...(jitless ? ['--jitless'] : []), __filename, '--time', file,
                ...(filter ? ['--filter', filter.source] : [])];
  const run = childProcess.spawnSync(process.execPath, args, {encoding: 'utf8', maxBuffer: 64 << 20});
  if (run.status !== 0) {
    process.stderr.write(`${path.basename(file)}${jitless ? ' (--jitless)' : ''} failed:\n${run.stderr}\n`);
    return {};
  }
  const marked = run.stdout.split('\n').find((line) => line.startsWith(kResultMark));
  if (marked) return JSON.parse(marked.slice(kResultMark.length));
  const printed = parsePrintedTimings(run.stdout);
  if (!filter) return printed;
  return Object.fromEntries(Object.entries(printed).filter(([name]) => filter.test(name)));
}

// ---- Our benchmark program ----

const kNanosecondsPer = {ns: 1, us: 1e3, ms: 1e6, s: 1e9};

// Of the programs whose name starts with the prefix, the one that lists the
// most of the workloads' names (TextNativesBench, not TextConversionBench,
// for text-workloads.js).
function benchmarkProgram(buildDir, prefix, workloadNames) {
  const folder = path.join(buildDir, 'bench');
  if (!fs.existsSync(folder)) return null;
  const candidates = fs.readdirSync(folder)
                         .filter((f) => /Bench$/.test(f) && f.toLowerCase().startsWith(prefix.toLowerCase()))
                         .sort()
                         .map((f) => path.join(folder, f));
  const wanted = new Set(workloadNames.map(key));
  let best = null;
  let bestShared = -1;
  for (const program of candidates) {
    const listed = childProcess.spawnSync(program, ['--benchmark_list_tests=true'], {encoding: 'utf8'});
    const shared = (listed.stdout || '').split('\n').filter((line) => wanted.has(key(line.trim()))).length;
    if (shared > bestShared) {
      best = program;
      bestShared = shared;
    }
  }
  return best;
}

function ourTimings(program, filter) {
  const args = ['--benchmark_format=json', '--benchmark_repetitions=3', '--benchmark_report_aggregates_only=true'];
  if (filter) args.push(`--benchmark_filter=${filter.source}`);
  const run = childProcess.spawnSync(program, args, {encoding: 'utf8', maxBuffer: 64 << 20});
  if (run.status !== 0) {
    process.stderr.write(`${path.basename(program)} failed:\n${run.stderr}\n`);
    return {};
  }
  let report;
  try {
    // A counter's spread over repetitions that all counted 0 is written as
    // NaN, which JSON does not have.
    report = JSON.parse(run.stdout.replace(/:\s*-?(NaN|inf)\b/g, ': null'));
  } catch (e) {
    // Nothing ran (a filter that matched none of its benchmarks).
    return {};
  }
  const results = {};
  for (const entry of report.benchmarks || []) {
    if (entry.aggregate_name !== 'median') continue;
    results[entry.run_name] = entry.real_time * kNanosecondsPer[entry.time_unit] / 1e6;
  }
  return results;
}

// ---- The table ----

function key(name) {
  return name.toLowerCase().replace(/[^a-z0-9]/g, '');
}

function formatMs(ms) {
  if (ms === undefined) return '—';
  if (ms >= 100) return `${ms.toFixed(0)} ms`;
  if (ms >= 1) return `${ms.toFixed(2)} ms`;
  return `${(ms * 1000).toFixed(1)} µs`;
}

function formatRatio(ratio) {
  if (ratio === undefined) return '—';
  return ratio >= 10 ? `${ratio.toFixed(0)}×` : `${ratio.toFixed(2)}×`;
}

function printTable(rows) {
  const header = ['workload', 'ours', 'node', 'node --jitless', 'ours / node', 'ours / jitless'];
  const lines = rows.map((r) => [r.name, formatMs(r.ours), formatMs(r.node), formatMs(r.jitless),
                                 formatRatio(r.oursToNode), formatRatio(r.oursToJitless)]);
  const widths = header.map((h, i) => Math.max(h.length, ...lines.map((l) => l[i].length)));
  const format = (cells) => '| ' + cells.map((c, i) => c.padEnd(widths[i])).join(' | ') + ' |';
  console.log(format(header));
  console.log('|' + widths.map((w) => '-'.repeat(w + 2)).join('|') + '|');
  for (const line of lines) console.log(format(line));
}

// One round of a workloads file: the three columns, timed one after the
// other, starting at a different one each round. Our program is found from
// the names node reported, so the first round starts with node.
function timeRound(workloadsFile, programFor, filter, round) {
  const timings = {};
  const columns = {
    node: () => nodeTimings(workloadsFile, false, filter),
    jitless: () => nodeTimings(workloadsFile, true, filter),
    ours: () => {
      const program = programFor(timings);
      return program ? ourTimings(program, filter) : {};
    },
  };
  const order = Object.keys(columns);
  for (let i = 0; i < order.length; i++) {
    const column = order[(i + round) % order.length];
    timings[column] = columns[column]();
  }
  return timings;
}

function compare(buildDir, filter, rounds) {
  const folder = __dirname;
  const files = fs.readdirSync(folder).filter((f) => f.endsWith('-workloads.js')).sort();
  const rows = [];
  for (const file of files) {
    const prefix = file.slice(0, -'-workloads.js'.length);
    const workloadsFile = path.join(folder, file);
    let program;
    const programFor = (timings) => {
      if (program === undefined) {
        program = benchmarkProgram(buildDir, prefix,
                                   [...Object.keys(timings.node || {}), ...Object.keys(timings.jitless || {})]);
        if (!program) process.stderr.write(`no benchmark program for ${file} in ${buildDir}/bench\n`);
      }
      return program;
    };
    const byKey = new Map();
    const row = (name) => {
      if (!byKey.has(key(name))) {
        const fresh = {name, ours: [], node: [], jitless: []};
        byKey.set(key(name), fresh);
        rows.push(fresh);
      }
      return byKey.get(key(name));
    };
    for (let round = 0; round < rounds; round++) {
      const timings = timeRound(workloadsFile, programFor, filter, round);
      for (const column of ['ours', 'node', 'jitless']) {
        for (const [name, ms] of Object.entries(timings[column])) row(name)[column][round] = ms;
      }
    }
  }
  printTable(rows.map(summarized));
}

// A row's columns over its rounds: the median time of each, and the median
// of the ratios of the rounds in which both sides ran.
function summarized(row) {
  const present = (values) => values.filter((v) => v !== undefined);
  const medianOf = (values) => (present(values).length ? median(present(values)) : undefined);
  const ratioOf = (theirs) => {
    const ratios = row.ours.map((ms, r) => (ms !== undefined && theirs[r] ? ms / theirs[r] : undefined));
    return medianOf(ratios);
  };
  return {name: row.name, ours: medianOf(row.ours), node: medianOf(row.node), jitless: medianOf(row.jitless),
          oursToNode: ratioOf(row.node), oursToJitless: ratioOf(row.jitless)};
}

function main(argv) {
  const option = (name) => {
    const at = argv.indexOf(name);
    return at >= 0 ? argv[at + 1] : undefined;
  };
  const filterText = option('--filter');
  const filter = filterText ? new RegExp(filterText) : null;
  if (option('--time')) {
    const exported = require(path.resolve(option('--time')));
    if (workloadsOf(exported).length > 0) {
      process.stdout.write('\n' + kResultMark + JSON.stringify(timeWorkloads(exported, filter)) + '\n');
    }
    return;
  }
  const root = path.resolve(__dirname, '..', '..');
  const rounds = Number(option('--rounds') || 1);
  if (!Number.isInteger(rounds) || rounds < 1) throw new Error('--rounds takes a whole number of at least 1');
  compare(path.resolve(option('--build') || path.join(root, 'build')), filter, rounds);
}

main(process.argv.slice(2));
