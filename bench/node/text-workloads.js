// The workloads of bench/TextNativesBench.cpp, in JavaScript, on inputs from
// the same generator (the texts are equal byte for byte). compare.js times
// them in node and in node --jitless beside the C++ benchmarks of the same
// names. Each workload: setup() makes its input once, run(input) is timed.
'use strict';

const kTextBytes = 1 << 20;
const kArrayLength = 100000;
const kObjectCount = 1000000;
const kJsonRecords = 30000;

// The 31-bit linear congruential generator of the C++ side.
function lcg(seed) {
  let state = seed >>> 0;
  return () => {
    state = ((Math.imul(state, 1103515245) + 12345) >>> 0) & 0x7fffffff;
    return state >>> 8;
  };
}

function wordText() {
  const words = ['the', 'quick', 'brown', 'fox', 'jumps', 'over', 'lazy', 'dog',
                 'lorem', 'ipsum', 'dolor', 'sit', 'amet', 'tile', 'merge', 'score'];
  const random = lcg(1);
  const parts = [];
  let length = 0;
  while (length < kTextBytes) {
    const word = words[random() % 16] + ' ';
    parts.push(word);
    length += word.length;
  }
  return parts.join('').slice(0, kTextBytes);
}

function textWithNeedle() {
  const text = wordText();
  return text.slice(0, text.length / 2) + 'needle' + text.slice(text.length / 2);
}

function randomNumbers() {
  const random = lcg(2);
  const numbers = new Array(kArrayLength);
  for (let i = 0; i < kArrayLength; i++) numbers[i] = (random() % 1000000) / 4;
  return numbers;
}

function jsonDocument() {
  const records = [];
  for (let i = 0; i < kJsonRecords; i++) {
    records.push({
      id: i, name: 'item ' + i, tags: ['tile', 'merge'], score: i * 1.5,
      active: i % 2 === 0, position: {x: i % 4, y: (i >> 2) % 4},
    });
  }
  return records;
}

let sink;

module.exports = [
  {name: 'ReplaceFirstString', setup: textWithNeedle, run: (text) => { sink = text.replace('needle', 'pin'); }},
  {
    name: 'ReplaceWithFunction', setup: wordText,
    run: (text) => { sink = text.replace(/\w+/g, (match, index, input) => match).length; },
  },
  {name: 'IndexOfAbsent', setup: wordText, run: (text) => { sink = text.indexOf('zebra'); }},
  {
    name: 'IndexOfCount', setup: wordText, run: (text) => {
      let count = 0;
      for (let at = text.indexOf('fox '); at >= 0; at = text.indexOf('fox ', at + 1)) count++;
      sink = count;
    },
  },
  {name: 'JSONStringify', setup: jsonDocument, run: (document) => { sink = JSON.stringify(document); }},
  {
    name: 'JSONParse', setup: () => JSON.stringify(jsonDocument()),
    run: (text) => { sink = JSON.parse(text); },
  },
  // The array is copied outside the timing in the C++ benchmark; here the
  // copy (a fraction of a millisecond) is timed with the sort.
  {name: 'SortWithComparator', setup: randomNumbers, run: (numbers) => { sink = numbers.slice().sort((a, b) => a - b); }},
  {
    name: 'SortNumeric', setup: randomNumbers,
    // Array.NUMERIC: the same comparison, as a comparator.
    run: (numbers) => { sink = numbers.slice().sort((a, b) => a - b); },
  },
  {
    name: 'SmallObjects', setup: () => kObjectCount, run: (count) => {
      let o;
      for (let i = 0; i < count; i++) o = {x: i, y: i, z: i};
      sink = o;
    },
  },
  {name: 'Join', setup: randomNumbers, run: (numbers) => { sink = numbers.join(','); }},
  {name: 'Split', setup: wordText, run: (text) => { sink = text.split(' '); }},
  {
    name: 'Concatenation', setup: () => ['tile ', 'merge ', 'score ', 'x '], run: (words) => {
      let s = '';
      for (let i = 0; s.length < kTextBytes; i++) s += words[i % 4];
      sink = s.charCodeAt(s.length - 1);  // flattens node's rope
    },
  },
  {
    name: 'NumberText', setup: randomNumbers, run: (numbers) => {
      for (const n of numbers) sink = String(n * 1.37);
    },
  },
  {
    name: 'DateParse', setup: () => {
      const texts = [];
      for (let i = 0; i < kArrayLength; i++) {
        texts.push(`Mon Jan ${1 + i % 28} ${10 + i % 12}:${10 + i % 50}:30 GMT+0100 2024`);
      }
      return texts;
    },
    run: (texts) => {
      let sum = 0;
      for (const text of texts) sum += Date.parse(text);
      sink = sum;
    },
  },
];
