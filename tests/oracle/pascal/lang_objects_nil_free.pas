{ Free on nil does nothing; indexed and default properties inside their own class; ClassParent; ToString. }
program lang_objects_nil_free;
uses SysUtils, Classes;
type
  TBox = class
    V: Integer;
  end;
  TShelf = class
  private
    FVals: array[0..9] of Integer;
    FBoxes: TStringList;
    function GetVal(I: Integer): Integer;
    procedure SetVal(I: Integer; Value: Integer);
    function GetBox(const Name: string): TBox;
  public
    constructor Create;
    destructor Destroy; override;
    procedure Fill;
    function Total: Integer;
    property Vals[I: Integer]: Integer read GetVal write SetVal;
    property Boxes[const Name: string]: TBox read GetBox; default;
  end;
  TNamed = class
    Name: string;
    function ToString: string; override;
  end;

constructor TShelf.Create;
begin
  FBoxes := TStringList.Create;
end;

destructor TShelf.Destroy;
var i: Integer;
begin
  for i := 0 to FBoxes.Count - 1 do FBoxes.Objects[i].Free;
  FBoxes.Free;
  inherited;
end;

function TShelf.GetVal(I: Integer): Integer; begin Result := FVals[I]; end;
procedure TShelf.SetVal(I: Integer; Value: Integer); begin FVals[I] := Value; end;

function TShelf.GetBox(const Name: string): TBox;
var i: Integer;
begin
  i := FBoxes.IndexOf(Name);
  if i < 0 then begin
    Result := TBox.Create;
    FBoxes.AddObject(Name, Result);
  end else
    Result := TBox(FBoxes.Objects[i]);
end;

procedure TShelf.Fill;
begin
  Vals[3] := 7;
  Vals[4] := Vals[3] * 2;
  Boxes['a'].V := 5;
  Boxes['b'].V := Boxes['a'].V + 1;
end;

function TShelf.Total: Integer;
begin
  Result := Vals[3] + Vals[4] + Boxes['a'].V + Boxes['b'].V;
end;

function TNamed.ToString: string;
begin
  Result := 'named ' + Name;
end;

var
  O: TObject;
  S: TShelf;
  N: TNamed;
begin
  O := nil;
  O.Free;
  WriteLn('nil free ok');
  S := nil;
  try
    try
      raise Exception.Create('constructor never ran');
      S := TShelf.Create;
    finally
      S.Free;
    end;
  except
    on E: Exception do WriteLn('caught: ', E.Message);
  end;
  S := TShelf.Create;
  try
    S.Fill;
    WriteLn(S.Total, ' ', S.Vals[4], ' ', S['b'].V);
  finally
    S.Free;
  end;
  WriteLn(TShelf.ClassParent.ClassName, ' ', TNamed.ClassParent.ClassName);
  WriteLn(Exception.ClassParent.ClassName);
  N := TNamed.Create;
  N.Name := 'x';
  WriteLn(N.ToString);
  O := N;
  WriteLn(O.ToString);
  N.Free;
  O := TObject.Create;
  WriteLn(O.ToString);
  O.Free;
end.
