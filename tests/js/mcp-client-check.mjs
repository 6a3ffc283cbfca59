// Checks quorvel-mcp with the official MCP TypeScript SDK as the client, over the SDK's
// standard-input/output transport, against a fresh store in temporary XDG folders.
//
//   node mcp-client-check.mjs PATH/TO/bundle/Quorvel/bin/quorvel-mcp
//
// Prints one line per check and exits with 0 when all passed, 1 when one failed.
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { copyFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const program = process.argv[2];
if (!program) {
  console.error("usage: node mcp-client-check.mjs PATH/TO/quorvel-mcp");
  process.exit(2);
}

const instructions =
  "Connects to Quorvel, which records the user's work as contexts. When you start work, pass `status` `all` to " +
  "`list_contexts` to find a context for the same work, including closed ones; reopen it with `reopen_context` if " +
  "found, otherwise create one with `start_context`. Use one context per piece of work the user gave you, and do " +
  "not create separate ones for each step or subagent. Include the issue number in the name if there is one. When " +
  "what you are doing changes, update the one line in `update_context`'s `doing`. Leave notes with " +
  "`add_context_note` only when the user asks you to in the conversation or instructions. Notes pile up and " +
  "Quorvel's analysis does not change them. When you continue earlier work, read the notes left with " +
  "`list_context_notes`. To see in detail what was done in a context, use `get_context`, and to see a day's " +
  "activities, use `list_activities`. Edit or delete notes (`update_context_note`, `delete_context_note`), flag or " +
  "unflag contexts and sessions (`flag_context`, `unflag_context`, `flag_session`, `unflag_session`), and turn flow " +
  "mode on or off (`set_flow_mode`) only when the user asks you to in the conversation or instructions. Call " +
  "`close_context` only when the work is done (e.g. PR merged), and do not close it if you are not sure it is " +
  "done. `delete_context` cannot be undone, so call it only when the user clearly asked you to delete it.";

// name, required arguments, [readOnly, destructive, idempotent] (undefined: absent)
const tools = [
  ["list_contexts", [], [true, undefined, undefined]],
  ["list_projects", [], [true, undefined, undefined]],
  ["get_day_stats", [], [true, undefined, undefined]],
  ["get_context", ["context_id"], [true, undefined, undefined]],
  ["list_activities", [], [true, undefined, undefined]],
  ["start_context", ["name"], [undefined, false, false]],
  ["reopen_context", ["context_id"], [undefined, false, true]],
  ["update_context", ["context_id"], [undefined, false, true]],
  ["close_context", ["context_id"], [undefined, false, true]],
  ["delete_context", ["context_id"], [undefined, true, false]],
  ["add_context_note", ["context_id", "text"], [undefined, false, false]],
  ["list_context_notes", ["context_id"], [true, undefined, undefined]],
  ["update_context_note", ["note_id", "text"], [undefined, false, true]],
  ["delete_context_note", ["note_id"], [undefined, true, false]],
  ["flag_context", ["context_id"], [undefined, false, true]],
  ["unflag_context", ["context_id"], [undefined, true, true]],
  ["flag_session", ["session_id"], [undefined, false, true]],
  ["unflag_session", ["session_id"], [undefined, true, true]],
  ["get_flow_mode", [], [true, undefined, undefined]],
  ["set_flow_mode", ["on"], [undefined, false, true]],
];

const dateTime = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(Z|[+-]\d{2}:\d{2})$/;
const today = new Date().toISOString().slice(0, 10); // the server runs in UTC

let failures = 0;
async function check(name, body) {
  try {
    await body();
    console.log(`ok   ${name}`);
  } catch (error) {
    failures += 1;
    console.log(`FAIL ${name}\n${error.stack ?? error}`);
  }
}

const home = mkdtempSync(join(tmpdir(), "quorvel-mcp-check-"));
const folders = {
  HOME: home,
  XDG_CONFIG_HOME: join(home, "config"),
  XDG_DATA_HOME: join(home, "data"),
  XDG_CACHE_HOME: join(home, "cache"),
  TZ: "UTC",
};
mkdirSync(join(folders.XDG_CONFIG_HOME, "quorvel"), { recursive: true });
// The app's settings: recording on, no work schedule, so flow mode follows the override alone.
writeFileSync(
  join(folders.XDG_CONFIG_HOME, "quorvel", "co.brenlow.quorvel.json"),
  JSON.stringify({ recordingEnabled: true, workScheduleEnabled: false }),
);
const environment = { ...process.env, ...folders };

function call(client, name, args) {
  return client.callTool({ name, arguments: args });
}

async function result(client, name, args) {
  const answer = await call(client, name, args);
  assert.equal(answer.isError, undefined, `${name} failed: ${JSON.stringify(answer.content)}`);
  assert.equal(answer.content.length, 1);
  assert.equal(answer.content[0].type, "text");
  assert.equal(answer.structuredContent, undefined);
  return JSON.parse(answer.content[0].text);
}

async function failure(client, name, args, message) {
  const answer = await call(client, name, args);
  assert.equal(answer.isError, true, `${name} did not fail: ${JSON.stringify(answer.content)}`);
  assert.deepEqual(answer.content, [{ type: "text", text: message }]);
}

// Runs the program with raw lines on standard input; resolves with its exit status and output.
function runRaw(path, lines, env) {
  return new Promise((resolve, reject) => {
    const child = spawn(path, [], { env, stdio: ["pipe", "pipe", "pipe"] });
    let stdout = "";
    let stderr = "";
    child.stdout.on("data", (chunk) => (stdout += chunk));
    child.stderr.on("data", (chunk) => (stderr += chunk));
    child.on("error", reject);
    child.on("close", (code, signal) => resolve({ code, signal, stdout, stderr }));
    for (const line of lines) child.stdin.write(line + "\n");
    child.stdin.end();
  });
}

await check("outside a bundle it refuses with the message on standard error and status 1", async () => {
  const loose = join(home, "loose");
  mkdirSync(join(loose, "bin"), { recursive: true });
  for (const copy of [join(loose, "quorvel-mcp"), join(loose, "bin", "quorvel-mcp")]) {
    copyFileSync(program, copy);
    const run = spawnSync(copy, [], { env: environment, input: '{"jsonrpc":"2.0","id":1,"method":"ping"}\n' });
    assert.equal(run.status, 1, copy);
    assert.equal(run.stdout.toString(), "");
    assert.equal(run.stderr.toString(), "quorvel-mcp는 앱 번들 안의 경로로 실행해야 합니다.\n");
  }
});

await check("closing standard input ends the server with status 0", async () => {
  const run = await runRaw(
    program,
    [
      JSON.stringify({
        jsonrpc: "2.0",
        id: 1,
        method: "initialize",
        params: { protocolVersion: "2025-11-25", capabilities: {}, clientInfo: { name: "raw", version: "1" } },
      }),
    ],
    environment,
  );
  assert.equal(run.code, 0, run.stderr);
  const lines = run.stdout.trim().split("\n");
  assert.equal(lines.length, 1);
  const response = JSON.parse(lines[0]);
  assert.equal(response.result.protocolVersion, "2025-06-18");
  assert.equal(response.result.serverInfo.name, "quorvel");
});

await check("a request that names its id twice goes by the last, however long its line", async () => {
  const text = "x".repeat(4 * 1024 * 1024);
  const call = (ids, last = "") =>
    `{"jsonrpc":"2.0",${ids}"method":"tools/call","params":{"name":"list_projects","arguments":{"a":"${text}"}}${last}}`;
  const run = await runRaw(
    program,
    [
      '{"id":"first","jsonrpc":"2.0","id":"last","method":"ping"}',
      call('"id":"first","id":"last",'),
      call('"id":"first",', ',"id":"last"'),
      call('"id":"first",', ',"id":"last","x":1'),
    ],
    environment,
  );
  assert.equal(run.code, 0, run.stderr);
  assert.deepEqual(
    run.stdout
      .trim()
      .split("\n")
      .map((line) => JSON.parse(line).id),
    ["last", "last", "last", null],
  );
});

const transport = new StdioClientTransport({ command: program, args: [], env: environment, stderr: "pipe" });
const client = new Client({ name: "quorvel-sdk-check", title: "SDK Check", version: "1.0.0" });
// Every message the server sent, and every fault the SDK reported (an answer to no request, a
// message it cannot read).
const received = [];
const sent = [];
const faults = [];
client.onerror = (error) => faults.push(error);

await check("initialize: name, instructions and only the tools capability", async () => {
  await client.connect(transport);
  const deliver = transport.onmessage;
  transport.onmessage = (message, extra) => {
    received.push(message);
    deliver?.(message, extra);
  };
  const send = transport.send.bind(transport);
  transport.send = (message, options) => {
    sent.push(message);
    return send(message, options);
  };
  const server = client.getServerVersion();
  assert.equal(server.name, "quorvel");
  assert.equal(typeof server.version, "string");
  assert.equal(server.title, undefined);
  assert.deepEqual(client.getServerCapabilities(), { tools: { listChanged: false } });
  assert.equal(client.getInstructions(), instructions);
});

await check("tools/list: the 20 tools with their schemas and hints", async () => {
  const listed = await client.listTools();
  assert.equal(listed.nextCursor, undefined);
  assert.deepEqual(
    listed.tools.map((tool) => tool.name),
    tools.map(([name]) => name),
  );
  for (const [index, [name, required, [readOnly, destructive, idempotent]]] of tools.entries()) {
    const tool = listed.tools[index];
    assert.equal(tool.title, undefined, name);
    assert.equal(tool.outputSchema, undefined, name);
    assert.equal(tool.inputSchema.type, "object", name);
    assert.deepEqual(tool.inputSchema.required ?? [], required, name);
    for (const key of required) assert.ok(tool.inputSchema.properties[key], `${name}.${key}`);
    assert.deepEqual(
      tool.annotations,
      Object.fromEntries(
        Object.entries({
          readOnlyHint: readOnly,
          destructiveHint: destructive,
          idempotentHint: idempotent,
          openWorldHint: false,
        }).filter(([, value]) => value !== undefined),
      ),
      name,
    );
  }
  const start = listed.tools.find((tool) => tool.name === "start_context");
  assert.deepEqual(start.inputSchema.properties.project.type, ["string", "null"]);
  assert.deepEqual(start.inputSchema.properties.productivity.enum, ["productive", "unproductive"]);
  const list = listed.tools.find((tool) => tool.name === "list_contexts");
  assert.deepEqual(list.inputSchema.properties.limit, {
    type: "integer",
    minimum: 1,
    maximum: 200,
    description: "Maximum count. Defaults to 50.",
  });
});

let contextID;
await check("start_context creates a pinned productive context, and refuses bad arguments", async () => {
  const created = await result(client, "start_context", {
    name: "  SDK check ABC-12 ",
    about: "Checking the server",
  });
  contextID = created.id;
  assert.equal(created.name, "SDK check ABC-12");
  assert.equal(created.about, "Checking the server");
  assert.equal(created.doing, "Checking the server");
  assert.equal(created.status, "open");
  assert.equal(created.productivity, "productive");
  assert.equal(created.is_pinned, true);
  assert.equal(created.is_current, false);
  assert.deepEqual(created.issue_keys, ["ABC-12"]);
  assert.equal("project" in created, false);
  assert.match(created.created_at, dateTime);
  assert.match(created.last_activity_at, dateTime);

  await failure(client, "start_context", {}, "name is required.");
  await failure(client, "start_context", { name: "   " }, "name is empty.");
  await failure(client, "start_context", { name: 5 }, "name must be a string.");
  await failure(
    client,
    "start_context",
    { name: "x", productivity: "all" },
    "productivity must be one of productive, unproductive.",
  );
  await failure(client, "start_context", { name: "x", pinned: "yes" }, "pinned must be true or false.");
  await failure(
    client,
    "start_context",
    { name: "x", project: "Nope" },
    "Project Nope does not exist. Existing projects: none",
  );
  await failure(client, "start_context", { name: "x", project: 7 }, "project must be a string or null.");
  const quick = await result(client, "start_context", { name: "Quick look", productivity: "unproductive" });
  assert.equal(quick.is_pinned, false);
  assert.equal(quick.productivity, "unproductive");
});

await check("update_context changes only what it is given", async () => {
  const updated = await result(client, "update_context", {
    context_id: contextID,
    doing: "Opened PR #88, waiting for review",
    pinned: false,
  });
  assert.equal(updated.id, contextID);
  assert.equal(updated.doing, "Opened PR #88, waiting for review");
  assert.equal(updated.about, "Checking the server");
  assert.equal(updated.is_pinned, false);
  const cleared = await result(client, "update_context", { context_id: contextID, doing: "" });
  assert.equal(cleared.doing, "Checking the server");
  await failure(client, "update_context", { context_id: contextID }, "No values to change.");
  await failure(client, "update_context", { context_id: "1", doing: "x" }, "context_id must be an integer.");
  await failure(client, "update_context", { context_id: 2.5, doing: "x" }, "context_id must be an integer.");
  await failure(client, "update_context", { doing: "x" }, "context_id is required.");
  await failure(client, "update_context", { context_id: 999999, doing: "x" }, "Context 999999 was not found.");
  await failure(client, "update_context", { context_id: contextID, doing: 3 }, "doing must be a string.");
});

await check("start_context: a null project is none and not the user's choice; names lose direction controls", async () => {
  const created = await result(client, "start_context", { name: "\u202Eexe.fdp Invoice fix", project: null });
  assert.equal(created.name, "exe.fdp Invoice fix");
  assert.equal("project" in created, false);
  const store = join(folders.XDG_DATA_HOME, "Quorvel", "quorvel.sqlite");
  const row = spawnSync("sqlite3", [store, `SELECT project_set_by_user FROM contexts WHERE id = ${created.id}`]);
  assert.equal(row.stdout.toString().trim(), "0", row.stderr.toString());
  const updated = await result(client, "update_context", { context_id: created.id, doing: "\u2066Step\u2069 two" });
  assert.equal(updated.doing, "Step two");
  await result(client, "delete_context", { context_id: created.id });
});

await check("an agent finds its context and its project by the names it sent, direction controls and all", async () => {
  const store = join(folders.XDG_DATA_HOME, "Quorvel", "quorvel.sqlite");
  const sqlite = (statement) => {
    const run = spawnSync("sqlite3", [store, statement]);
    assert.equal(run.status, 0, run.stderr.toString());
  };
  sqlite("INSERT INTO projects (name, color, icon, created_at) VALUES ('Direction Website', 'blue', 'globe', 0)");
  const sent = "\u202ERenamed by direction";
  const created = await result(client, "start_context", { name: sent, project: "\u2066Direction Website\u2069" });
  try {
    assert.equal(created.name, "Renamed by direction");
    assert.equal(created.project, "Direction Website");
    for (const args of [
      { query: sent },
      { query: "\u2067by direction\u2069", status: "\u202Aall\u202C", productivity: "\u202Dall" },
    ]) {
      const found = await result(client, "list_contexts", args);
      assert.deepEqual(
        found.contexts.map((context) => context.id),
        [created.id],
        JSON.stringify(args),
      );
    }
    await result(client, "update_context", { context_id: created.id, project: null });
    const assigned = await result(client, "update_context", {
      context_id: created.id,
      project: " \u202BDirection Website\u202C ",
    });
    assert.equal(assigned.project, "Direction Website");
  } finally {
    await call(client, "delete_context", { context_id: created.id });
    sqlite("DELETE FROM projects WHERE name = 'Direction Website'");
  }
});

await check("a name the app stored with direction controls is found by the name an agent is shown", async () => {
  const store = join(folders.XDG_DATA_HOME, "Quorvel", "quorvel.sqlite");
  const stored = "Stored\u2066Name\u2069 X";
  const now = Math.floor(Date.now() / 1000);
  const seeded = spawnSync("sqlite3", [
    store,
    `INSERT INTO contexts (productivity, name, about, status, issue_keys, created_at, last_activity_at, prompt_version)
     VALUES ('productive', '${stored}', '', 'closed', '', ${now}, ${now}, 22) RETURNING id`,
  ]);
  assert.equal(seeded.status, 0, seeded.stderr.toString());
  const id = Number(seeded.stdout.toString().trim());
  try {
    const shown = await result(client, "list_contexts", { status: "all", query: "StoredName X" });
    assert.deepEqual(
      shown.contexts.map((context) => [context.id, context.name]),
      [[id, "StoredName X"]],
    );
    for (const query of ["StoredName", "Name X", stored]) {
      const found = await result(client, "list_contexts", { status: "all", query });
      assert.deepEqual(
        found.contexts.map((context) => context.id),
        [id],
        query,
      );
    }
  } finally {
    await call(client, "delete_context", { context_id: id });
  }
});

await check("no text an agent writes, and no answer, keeps a direction control", async () => {
  // The embeddings, overrides and isolates, which reorder the text after them on screen.
  const controls = "\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069";
  const reordering = /[\u202A-\u202E\u2066-\u2069]/u;
  const marked = (text) => `${controls}${text.replace(/ /g, ` ${controls}`)}\u202C`;
  const answers = [];
  const written = async (name, args) => {
    const answer = await call(client, name, args);
    answers.push(answer.content[0].text);
    assert.equal(answer.isError, undefined, `${name} failed: ${answer.content[0].text}`);
    return JSON.parse(answer.content[0].text);
  };
  const refused = async (name, args, message) => {
    const answer = await call(client, name, args);
    answers.push(answer.content[0].text);
    assert.deepEqual(answer.content, [{ type: "text", text: message }]);
  };

  const created = await written("start_context", {
    name: marked("exe.fdp name"),
    about: marked("exe.fdp about text"),
  });
  assert.equal(created.name, "exe.fdp name");
  assert.equal(created.about, "exe.fdp about text");
  assert.equal(created.doing, "exe.fdp about text");
  const id = created.id;
  try {
    const updated = await written("update_context", {
      context_id: id,
      name: marked("exe.fdp renamed"),
      about: marked("exe.fdp new about"),
      doing: marked("exe.fdp doing"),
    });
    assert.deepEqual(
      [updated.name, updated.about, updated.doing],
      ["exe.fdp renamed", "exe.fdp new about", "exe.fdp doing"],
    );
    const note = await written("add_context_note", { context_id: id, text: marked("exe.fdp note text") });
    assert.equal(note.text, "exe.fdp note text");
    const changed = await written("update_context_note", { note_id: note.id, text: marked("exe.fdp changed note") });
    assert.equal(changed.text, "exe.fdp changed note");
    await refused("add_context_note", { context_id: id, text: controls }, "text is empty.");
    const flag = await written("flag_context", { context_id: id, reason: marked("exe.fdp context reason") });
    assert.equal(flag.reason, "exe.fdp context reason");

    // A session and an activity as another program records them, texts from the screen and all.
    const store = join(folders.XDG_DATA_HOME, "Quorvel", "quorvel.sqlite");
    const now = Math.floor(Date.now() / 1000);
    const seeded = spawnSync("sqlite3", [
      store,
      `INSERT INTO sessions (id, context_id, name, start_at, end_at)
       VALUES (900, ${id}, '${marked("exe.fdp session")}', ${now - 1}, ${now});
       INSERT INTO activities (batch_id, start_at, end_at, app, text, clues, context_id, session_id, prompt_version)
       VALUES (1, ${now - 1}, ${now}, 'app', '${marked("exe.fdp activity")}', '[]', ${id}, 900, 22);`,
    ]);
    assert.equal(seeded.status, 0, seeded.stderr.toString());
    const sessionFlag = await written("flag_session", {
      session_id: 900,
      reason: marked("exe.fdp session reason"),
    });
    assert.equal(sessionFlag.reason, "exe.fdp session reason");
    const detail = await written("get_context", { context_id: id });
    assert.equal(detail.sessions[0].name, "exe.fdp session");
    await written("list_activities", {});
    await written("list_context_notes", { context_id: id });
    await written("list_contexts", { status: "all" });

    // Errors that repeat what the caller gave.
    await refused(
      "update_context",
      { context_id: id, project: marked("exe.fdp") },
      "Project exe.fdp does not exist. Existing projects: none",
    );
    await refused(
      "get_context",
      { context_id: id, date: marked("2025") },
      "date must be a real date in YYYY-MM-DD format: 2025",
    );
    await refused(marked("exe.fdp"), {}, "Unknown tool: exe.fdp");

    for (const text of answers) assert.doesNotMatch(text, reordering, text);
    const rows = spawnSync("sqlite3", [
      store,
      `SELECT name, about, latest FROM contexts WHERE id = ${id};
       SELECT text FROM context_notes WHERE context_id = ${id};
       SELECT reason FROM context_flags WHERE context_id = ${id};
       SELECT reason FROM session_flags WHERE context_id = ${id};`,
    ]);
    assert.equal(
      rows.stdout.toString(),
      "exe.fdp renamed|exe.fdp new about|exe.fdp doing\nexe.fdp changed note\nexe.fdp context reason\nexe.fdp session reason\n",
      rows.stderr.toString(),
    );
  } finally {
    await call(client, "delete_context", { context_id: id });
  }
});

await check("a request longer than 4 MiB is refused with its id, so the call fails at once", async () => {
  await assert.rejects(
    call(client, "add_context_note", { context_id: contextID, text: "x".repeat(4 * 1024 * 1024) }),
    (error) => error.code === -32600 && error.message.includes("longer than 4194304 bytes"),
  );
  await client.ping(); // and the connection goes on
});

await check("add_context_note and list_context_notes: the client's title is the agent", async () => {
  const first = await result(client, "add_context_note", {
    context_id: contextID,
    text: "  First note\nsecond line  \n",
  });
  assert.equal(first.text, "First note\nsecond line");
  assert.equal(first.author, "agent");
  assert.equal(first.agent, "SDK Check");
  assert.equal(first.context_id, contextID);
  assert.match(first.created_at, dateTime);
  const second = await result(client, "add_context_note", { context_id: contextID, text: "Second note" });
  await failure(client, "add_context_note", { context_id: contextID }, "text is required.");
  await failure(client, "add_context_note", { context_id: contextID, text: " \n " }, "text is empty.");
  await failure(
    client,
    "add_context_note",
    { context_id: contextID, text: "x".repeat(10001) },
    "text can be at most 10000 characters. Shorten it and try again.",
  );

  const newest = await result(client, "list_context_notes", { context_id: contextID, limit: 1 });
  assert.deepEqual(newest, { context_id: contextID, notes: [second], total: 2 });
  const all = await result(client, "list_context_notes", { context_id: contextID });
  assert.deepEqual(
    all.notes.map((note) => note.id),
    [first.id, second.id],
  );
  await failure(client, "list_context_notes", { context_id: contextID, limit: 0 }, "limit must be between 1 and 200.");
  await failure(client, "list_context_notes", { context_id: contextID, limit: "10" }, "limit must be an integer.");
});

await check("list_contexts finds the context by default, by text and by day", async () => {
  const open = await result(client, "list_contexts", {});
  assert.deepEqual(
    open.contexts.map((context) => context.id),
    [contextID],
  );
  const found = await result(client, "list_contexts", { query: "sdk CHECK", status: "all", productivity: "all" });
  assert.deepEqual(
    found.contexts.map((context) => context.id),
    [contextID],
  );
  const limited = await result(client, "list_contexts", { productivity: "all", limit: 1 });
  assert.equal(limited.contexts.length, 1);
  await failure(client, "list_contexts", { status: "Open" }, "status must be one of open, closed, all.");
  await failure(
    client,
    "list_contexts",
    { from: "2025-03-10", to: "2025-03-09" },
    "from must be the same as or earlier than to.",
  );
  await failure(client, "list_contexts", { limit: 201 }, "limit must be between 1 and 200.");
});

await check("get_context shows the context's day", async () => {
  const detail = await result(client, "get_context", { context_id: contextID });
  assert.equal(detail.context.id, contextID);
  assert.equal(detail.date, today);
  assert.equal(detail.spent_minutes, 0);
  assert.deepEqual(detail.sessions, []);
  assert.deepEqual(detail.activities, []);
  assert.deepEqual(detail.apps_sites, []);
  assert.equal("flag" in detail, false);
  await failure(client, "get_context", {}, "context_id is required.");
  await failure(
    client,
    "get_context",
    { date: "2025-02-30" },
    "date must be a real date in YYYY-MM-DD format: 2025-02-30",
  );
  await failure(
    client,
    "get_context",
    { context_id: contextID, date: "2999-01-01" },
    "date must be today or earlier: 2999-01-01",
  );
});

await check("flag_context stores a cleaned reason that get_context shows", async () => {
  const flag = await result(client, "flag_context", { context_id: contextID, reason: " Wrong \n grouping " });
  assert.equal(flag.context_id, contextID);
  assert.equal(flag.reason, "Wrong grouping");
  assert.match(flag.flagged_at, dateTime);
  const again = await result(client, "flag_context", { context_id: contextID, reason: "Other" });
  assert.equal(again.flagged_at, flag.flagged_at);
  const detail = await result(client, "get_context", { context_id: contextID });
  assert.deepEqual(detail.flag, { reason: "Other", flagged_at: flag.flagged_at });
  await failure(client, "flag_context", { context_id: contextID, reason: 1 }, "reason must be a string.");
  await failure(client, "unflag_session", { session_id: 5 }, "Session 5 was not found.");
  await failure(client, "flag_session", { session_id: "5" }, "session_id must be an integer.");
});

await check("get_day_stats gives today's split", async () => {
  const stats = await result(client, "get_day_stats", {});
  assert.equal(stats.date, today);
  assert.equal(stats.budget, 3);
  assert.equal(stats.recorded_minutes, 0);
  assert.deepEqual(stats.hours, []);
  assert.deepEqual(stats.contexts, []);
  assert.deepEqual(stats.projects, []);
  assert.equal(stats.unassigned_minutes, 0);
  assert.equal(typeof stats.day.remaining_minutes, "number");
  assert.equal(stats.day.productive_minutes, 0);
  const past = await result(client, "get_day_stats", { date: "2024-02-29" });
  assert.equal(past.day.other_minutes, 1440);
  assert.equal("remaining_minutes" in past.day, false);
  await failure(client, "get_day_stats", { date: "2999-01-01" }, "date must be today or earlier: 2999-01-01");
});

await check("set_flow_mode and get_flow_mode switch the shared override", async () => {
  assert.deepEqual(await result(client, "get_flow_mode", {}), { state: "off" });
  assert.deepEqual(await result(client, "set_flow_mode", { on: true }), { state: "on" });
  assert.deepEqual(await result(client, "get_flow_mode", {}), { state: "on" });
  assert.deepEqual(await result(client, "set_flow_mode", { on: true }), { state: "on" });
  await failure(client, "set_flow_mode", { on: "true" }, "on must be true or false.");
  await failure(client, "set_flow_mode", {}, "on is required.");
  assert.deepEqual(await result(client, "set_flow_mode", { on: false }), { state: "off" });
});

await check("close_context, reopen_context and delete_context", async () => {
  const closed = await result(client, "close_context", { context_id: contextID });
  assert.equal(closed.status, "closed");
  assert.equal(closed.is_pinned, false);
  await failure(
    client,
    "update_context",
    { context_id: contextID, pinned: true },
    "A closed context cannot be pinned. Open it with reopen_context.",
  );
  const closedList = await result(client, "list_contexts", { status: "closed" });
  assert.deepEqual(
    closedList.contexts.map((context) => context.id),
    [contextID],
  );
  const reopened = await result(client, "reopen_context", { context_id: contextID });
  assert.equal(reopened.status, "open");
  assert.equal(reopened.is_pinned, true);
  const deleted = await result(client, "delete_context", { context_id: contextID });
  assert.deepEqual(deleted, { id: contextID, name: "SDK check ABC-12", deleted: true });
  await failure(client, "get_context", { context_id: contextID }, `Context ${contextID} was not found.`);
  await failure(client, "delete_context", { context_id: contextID }, `Context ${contextID} was not found.`);
});

await check("an unknown tool is an error result, not a protocol error", async () => {
  await failure(client, "List_contexts", {}, "Unknown tool: List_contexts");
});

await check("a text cut inside a surrogate pair is answered, the lone half read as U+FFFD", async () => {
  const cut = "Cut emoji \u{1F600}".slice(0, -1);
  const created = await result(client, "start_context", { name: cut });
  assert.equal(created.name, "Cut emoji \ufffd");
  const note = await result(client, "add_context_note", { context_id: created.id, text: "\ude00 low half" });
  assert.equal(note.text, "\ufffd low half");
  await result(client, "delete_context", { context_id: created.id });
});

await check("a notification is never answered, not even one with bad params", async () => {
  const before = received.length;
  const faultsBefore = faults.length;
  await transport.send({ jsonrpc: "2.0", method: "notifications/initialized", params: 5 });
  await transport.send({ jsonrpc: "2.0", method: "notifications/cancelled", params: "all" });
  await client.ping();
  assert.equal(received.length, before + 1);
  assert.deepEqual(received.at(-1).result, {});
  // An answer to a notification has no id the SDK could take: it would be a fault.
  assert.deepEqual(faults.slice(faultsBefore).map(String), []);
});

// Runs while another program holds the store's write lock, so the call is still running when its
// cancellation arrives.
function lockStore() {
  const holder = spawn("sqlite3", [join(folders.XDG_DATA_HOME, "Quorvel", "quorvel.sqlite")], {
    stdio: ["pipe", "pipe", "inherit"],
  });
  const locked = new Promise((resolve, reject) => {
    holder.on("error", reject);
    holder.stdout.on("data", (chunk) => chunk.toString().includes("locked") && resolve());
  });
  holder.stdin.write("BEGIN IMMEDIATE;\nSELECT 'locked';\n");
  const ended = new Promise((resolve) => holder.on("close", resolve));
  return { locked, release: () => (holder.stdin.end(), ended) };
}

let cancelledID;
await check("a request cancelled while it runs ends all the same", async () => {
  const lock = lockStore();
  await lock.locked;
  const stop = new AbortController();
  const cancelled = client.callTool({ name: "start_context", arguments: { name: "Cancelled call" } }, undefined, {
    signal: stop.signal,
  });
  cancelledID = sent.findLast((message) => message.params?.arguments?.name === "Cancelled call").id;
  stop.abort("the user stopped it");
  await assert.rejects(cancelled);
  await client.ping(); // the cancellation has been read
  await lock.release();
  // Its write is not undone.
  const until = Date.now() + 20000;
  let listed;
  do listed = await result(client, "list_contexts", { query: "Cancelled call", status: "all" });
  while (listed.contexts.length === 0 && Date.now() < until);
  assert.equal(listed.contexts.length, 1);
  await result(client, "delete_context", { context_id: listed.contexts[0].id });
});

// The server ends once every request has ended, and everything it sent arrives before it has.
await client.close();
await check("the cancelled request got no answer, and the SDK met nothing it could not match or read", async () => {
  assert.ok(cancelledID !== undefined);
  assert.deepEqual(
    received.filter((message) => message.id === cancelledID),
    [],
  );
  assert.deepEqual(
    faults.map((fault) => String(fault)),
    [],
  );
});
rmSync(home, { recursive: true, force: true });
if (failures > 0) {
  console.log(`${failures} checks failed`);
  process.exit(1);
}
console.log("all checks passed");
