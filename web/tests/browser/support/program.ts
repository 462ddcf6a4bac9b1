// Starts the real program headless on a temporary data folder and a free
// port, and ends it again.
import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";

export type RunningProgram = { origin: string; port: number; stop: () => Promise<void> };

function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      const port = typeof address === "object" && address ? address.port : 0;
      server.close(() => resolve(port));
    });
  });
}

async function waitForServer(origin: string, child: ChildProcess, timeoutMs: number): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error(`the program ended with status ${child.exitCode}`);
    try {
      await fetch(`${origin}/api/settings/status`);
      return;
    } catch {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  throw new Error(`the program did not answer on ${origin}`);
}

export async function startProgram(): Promise<RunningProgram> {
  const program = process.env.VELMO_PROGRAM;
  if (!program) throw new Error("VELMO_PROGRAM names the program to test");
  const home = mkdtempSync(join(tmpdir(), "velmo-browser-"));
  // A port taken by someone else between here and the program's bind makes
  // the server fail to start; try again with another.
  for (let attempt = 0; ; attempt++) {
    const port = await freePort();
    const child = spawn(program, [], {
      env: {
        ...process.env,
        HOME: home,
        XDG_RUNTIME_DIR: home,
        VELMO_APP_DATA_DIR: join(home, "data"),
        VELMO_LOCAL_PORT: String(port),
      },
      stdio: ["ignore", "ignore", "inherit"],
    });
    const origin = `http://127.0.0.1:${port}`;
    const stop = async () => {
      if (child.exitCode === null) {
        const ended = new Promise((resolve) => child.once("exit", resolve));
        child.kill("SIGTERM");
        await ended;
      }
    };
    try {
      await waitForServer(origin, child, 30_000);
      return {
        origin,
        port,
        stop: async () => {
          await stop();
          rmSync(home, { recursive: true, force: true });
        },
      };
    } catch (error) {
      await stop();
      if (attempt >= 2) throw error;
    }
  }
}
