// The part of idiomorph's interface the runtime uses (the package ships no types).
declare module "idiomorph" {
  export interface MorphOptions {
    morphStyle?: "outerHTML" | "innerHTML";
    ignoreActiveValue?: boolean;
    callbacks?: {
      beforeNodeMorphed?: (oldNode: Node, newNode: Node) => boolean | void;
      beforeAttributeUpdated?: (name: string, element: Element, mutation: "update" | "remove") => boolean | void;
    };
  }
  export const Idiomorph: {
    morph(target: Element, content: string | Node, options?: MorphOptions): unknown;
  };
}
