// Compiles JSON Schema files with Ajv in strict mode and reports every one that fails.
//
//   node compile-json-schemas.mjs SCHEMA.json [SCHEMA.json=INSTANCE.json ...]
//
// A plain argument is a schema file that must compile. An argument "SCHEMA=INSTANCE" also
// validates the instance file against the compiled schema. The exit status is 0 when everything
// compiled (and validated), 1 when something failed, 2 on wrong usage.
import { readFileSync } from "node:fs";
import Ajv from "ajv";

const args = process.argv.slice(2);
if (args.length === 0) {
  console.error("usage: node compile-json-schemas.mjs SCHEMA.json [SCHEMA.json=INSTANCE.json ...]");
  process.exit(2);
}

function readJson(path) {
  return JSON.parse(readFileSync(path, "utf8"));
}

let failures = 0;
for (const arg of args) {
  const [schemaPath, instancePath] = arg.split("=");
  try {
    const ajv = new Ajv({ strict: true, allErrors: true });
    const validate = ajv.compile(readJson(schemaPath));
    if (instancePath !== undefined && !validate(readJson(instancePath))) {
      failures += 1;
      console.error(`${instancePath}: does not match ${schemaPath}: ${ajv.errorsText(validate.errors)}`);
    }
  } catch (error) {
    failures += 1;
    console.error(`${schemaPath}: ${error.message}`);
  }
}
if (failures > 0) {
  console.error(`${failures} of ${args.length} failed`);
  process.exit(1);
}
console.log(`${args.length} compiled`);
