// The workloads of bench/RegExpBench.cpp in node, on the same texts: loops
// of global exec calls and global replace over 1 MiB. Run it as
//   node bench/node/regexp-workloads.js
//   node --jitless bench/node/regexp-workloads.js
// to print the median time of each workload; required as a module it gives
// the workloads ({name, run}) to a script that times them itself.
'use strict';

const kTextUnits = 1 << 20;

// Words, numbers and e-mail addresses from one linear congruential
// generator, as RegExpBench.cpp makes them.
function workloadText(accented) {
    let state = 12345;
    const next = (n) => {
        state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
        return (state >>> 8) % n;
    };
    const accents = ['é', 'ü', 'ß', '€', '😀'];
    const parts = [];
    let length = 0;
    const push = (text) => {
        parts.push(text);
        length += text.length;
    };
    const word = (count) => {
        for (let i = 0; i < count; i++) {
            if (accented && next(20) === 0)
                push(accents[next(5)]);
            else
                push(String.fromCharCode(97 + next(26)));
        }
    };
    for (let tokens = 1; length < kTextUnits; tokens++) {
        const kind = next(100);
        if (kind < 80) {
            word(3 + next(7));
        } else if (kind < 92) {
            for (let digits = 1 + next(6); digits > 0; digits--)
                push(String.fromCharCode(48 + next(10)));
        } else {
            word(3 + next(7));
            push('@');
            word(3 + next(5));
            push('.com');
        }
        push(tokens % 12 === 0 ? '\n' : ' ');
    }
    return parts.join('');
}

const texts = {ascii: workloadText(false), accented: workloadText(true)};

function execLoop(source, text) {
    return () => {
        const re = new RegExp(source, 'g');
        let matches = 0;
        while (re.exec(text) !== null)
            matches++;
        return matches;
    };
}

function replaceAll(source, replacement, text) {
    return () => text.replace(new RegExp(source, 'g'), replacement).length;
}

const workloads = [
    {name: 'RegExpExecWords', run: execLoop('\\w+', texts.ascii)},
    {name: 'RegExpExecDigits', run: execLoop('\\d+', texts.ascii)},
    {name: 'RegExpExecEmails', run: execLoop('[\\w.+-]+@[\\w-]+\\.\\w+', texts.ascii)},
    {name: 'RegExpExecAccentedWords', run: execLoop('\\S+', texts.accented)},
    {name: 'RegExpReplaceVowels', run: replaceAll('[aeiou]+', '_', texts.ascii)},
    {name: 'RegExpReplaceNumbers', run: replaceAll('(\\d+)', '[$1]', texts.ascii)},
    {name: 'RegExpReplaceAccentedWords', run: replaceAll('\\S+', '<$&>', texts.accented)},
];

module.exports = workloads;

if (require.main === module) {
    const runs = 7;
    for (const workload of workloads) {
        workload.run();  // once to warm up
        const times = [];
        let result = 0;
        for (let i = 0; i < runs; i++) {
            const start = process.hrtime.bigint();
            result = workload.run();
            times.push(Number(process.hrtime.bigint() - start) / 1e6);
        }
        times.sort((a, b) => a - b);
        console.log(`${workload.name.padEnd(28)} ${times[runs >> 1].toFixed(2).padStart(9)} ms  (${result})`);
    }
}
