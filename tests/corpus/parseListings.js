// Parses decompiled listings with acorn as ECMAScript 5, after rewriting the forms that are ActionScript but
// not ECMAScript. Reads a JSON array of {name, text}; prints one JSON line per listing that does not parse,
// then a last line with the counts. A listing that parses only once its slash and colon paths (valid
// ActionScript) stand as plain names is counted apart as a path listing.
//
// usage: node parseListings.js NODE_MODULES LISTINGS.json (NODE_MODULES: the folder that holds acorn)
'use strict';
const fs = require('fs');
const path = require('path');
const acorn = require(path.join(process.argv[2], 'acorn'));
const listings = JSON.parse(fs.readFileSync(process.argv[3], 'utf8'));

// The code of a line cut into pieces: code outside literals, and string literals and comments.
function pieces(line) {
    // The listing writes its comments on lines of their own.
    if (/^\s*\/\//.test(line))
        return [{literal: line}];
    const out = [];
    let code = '';
    for (let i = 0; i < line.length; ++i) {
        const c = line[i];
        if (c === '"' || c === "'") {
            let j = i + 1;
            while (j < line.length && line[j] !== c)
                j += line[j] === '\\' ? 2 : 1;
            out.push({code}, {literal: line.slice(i, j + 1)});
            code = '';
            i = j;
        } else {
            code += c;
        }
    }
    out.push({code});
    return out;
}

const operators = {add: '+', eq: '==', ne: '!=', lt: '<', gt: '>', le: '<=', ge: '>=', and: '&&', or: '||'};
const identifier = '[A-Za-z_$][\\w$]*';
// "/a/b:c", "../x", "/:x", "a.b:c", "/._x": names joined by "/", "." and ":".
const pathForm = new RegExp(`^[/.:]*(?:${identifier}[/.:]+)*(?:${identifier})?$`);

function rewriteCode(code, paths) {
    code = code.replace(/\b(tellTarget)\s*\(/g, 'with (').replace(/\b(ifFrameLoaded)\s*\(/g, 'if (');
    code = code.replace(/ (add|eq|ne|lt|gt|le|ge|and|or) /g, (m, op) => ` ${operators[op]} `);
    code = code.replace(/\bnot /g, '!');
    code = code.replace(/\b(super|enum|const)\b/g, '$1_');
    if (paths)
        code = code.replace(/(^|[^\w$./:])([\w$./:]+)(?=(.?))/g, (m, before, token, next, at, all) => {
            const head = all.slice(0, at + before.length);
            // A declared function needs a plain name; a declared variable may be a path of any kind.
            const declared = /\bvar\s*$/.test(head);
            if (/\bfunction\s*$/.test(head) || !pathForm.test(token) || !(declared ? /[/.:]/ : /[/:]/).test(token))
                return m;
            // A division stands between blanks, and the colon of a key, a case or a conditional before one.
            if ((next === ' ' && token === '/') || ((next === ' ' || next === '') && token.endsWith(':')))
                return m;
            return before + '__path';
        });
    return code;
}

function rewrite(text, paths) {
    return text.split('\n')
        .map(line => {
            if (/^\s*(on|onClipEvent) \(.*\) \{$/.test(line))
                return '{';
            if (/^\s*#(initclip|endinitclip)\b/.test(line))
                return '';
            return pieces(line).map(p => (p.literal !== undefined ? p.literal : rewriteCode(p.code, paths))).join('');
        })
        .join('\n');
}

function parse(text) {
    try {
        acorn.parse(text, {ecmaVersion: 5});
        return null;
    } catch (error) {
        return error;
    }
}

let failed = 0;
let withPaths = 0;
for (const listing of listings) {
    let error = parse(rewrite(listing.text, false));
    if (!error)
        continue;
    if (!parse(rewrite(listing.text, true))) {
        ++withPaths;
        continue;
    }
    ++failed;
    error = parse(rewrite(listing.text, true));
    const line = error.loc ? listing.text.split('\n')[error.loc.line - 1] : '';
    console.log(JSON.stringify({name: listing.name, error: error.message, line}));
}
console.log(JSON.stringify({lists: listings.length, failed, paths: withPaths}));
